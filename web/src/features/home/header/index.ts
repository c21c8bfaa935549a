export { useWeatherClock } from "./useWeatherClock";
export { default as HomeHeader } from "./HomeHeader";
export { grantedPosition, locationForTimeZone, systemTimeZone, type UserLocation } from "./location";
export { weatherKey, weatherLook, UNKNOWN_WEATHER } from "./weatherCodes";
export {
  fallbackWeather,
  fetchWeather,
  roundHalfUp,
  weatherAddress,
  weatherFromAnswer,
  weatherServiceBase,
  type WeatherRecord,
} from "./weather";
export { dateOf, timeInfo, type TimeInfo } from "./timeInfo";
