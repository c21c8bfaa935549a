import { localeAccessor } from "../../../shared/i18n";
import { dateOf, type TimeInfo } from "./timeInfo";
import type { WeatherRecord } from "./weather";
import { weatherKey } from "./weatherCodes";
import "./HomeHeader.css";

const bar = (width: number) => <span className="globe-screensaver__skeleton" style={{ width }} />;

/** Date, weekday, weather and a large clock across the top of the home screen. */
export default function HomeHeader({
  weather,
  time,
}: {
  weather: WeatherRecord | null;
  time: TimeInfo | null;
}) {
  const { t, weekDay } = localeAccessor();
  const date = time ? dateOf(time.dateStr) : null;
  const [hh, mm, ss] = time ? time.timeStr.split(":") : ["--", "--", "--"];
  return (
    <header className="globe-screensaver">
      <div className="globe-screensaver__left">
        <div className="globe-screensaver__info-stack">
          <div className="globe-screensaver__date-row">
            {time ? (
              <>
                <span className="globe-screensaver__date">{time.dateStr}</span>
                <span className="globe-screensaver__weekday">{date ? weekDay(date) : time.weekDay}</span>
              </>
            ) : (
              <>
                {bar(90)}
                {bar(50)}
              </>
            )}
          </div>
          <div className="globe-screensaver__weather-row">
            {weather ? (
              <>
                <span className="globe-screensaver__weather-icon">{weather.icon}</span>
                <span className="globe-screensaver__weather-temp">{`${weather.temp}°C`}</span>
                <span className="globe-screensaver__weather-desc">{t(weatherKey(weather.code))}</span>
              </>
            ) : (
              <>
                {bar(24)}
                {bar(40)}
                {bar(36)}
              </>
            )}
          </div>
        </div>
      </div>
      <div className="globe-screensaver__center">
        <span className="globe-screensaver__brand">Tessam</span>
      </div>
      <div className="globe-screensaver__right">
        <div className="globe-screensaver__clock">
          <span className="globe-screensaver__clock-hm">
            {hh ?? "--"}
            <span className="globe-screensaver__colon">:</span>
            {mm ?? "--"}
          </span>
          <span className="globe-screensaver__clock-ss">:{ss ?? "--"}</span>
        </div>
      </div>
    </header>
  );
}
