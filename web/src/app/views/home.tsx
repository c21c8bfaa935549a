// The home view as the frame mounts it: the globe and the home screen, fed from the frame's
// state, the customer statistics and the weather-and-time clock.
import { useMemo } from "react";
import { useHotspots } from "../../shared/customers";
import { HomeHeader, useWeatherClock } from "../../features/home/header";
import HomeView from "../../features/home/HomeView";
import type { FrameViewProps } from "../viewProps";

// Where the globe looks while there is no position yet.
const DEFAULT_LAT = 30;
const DEFAULT_LNG = 105;

export default function HomeFrameView(props: FrameViewProps) {
  const { weather, time } = useWeatherClock();
  const hotspots = useHotspots(props.stats, props.role);
  // The clock ticks every second; the header redraws, the globe's inputs change only with them.
  const statusStrip = useMemo(() => <HomeHeader weather={weather} time={time} />, [weather, time]);
  const { setView } = props;
  const openCategories = useMemo(() => () => setView("categories"), [setView]);
  const openAgent = useMemo(() => () => setView("ai-agent"), [setView]);

  return (
    <HomeView
      hotspots={hotspots}
      isDay={time ? time.isDay : true}
      userLat={time ? time.userLat : DEFAULT_LAT}
      userLng={time ? time.userLng : DEFAULT_LNG}
      weatherCode={weather ? weather.code : 0}
      localHour={props.hour}
      onCountryClick={props.selectCountry}
      statusStrip={statusStrip}
      authed={props.signedIn}
      onSpeak={props.speak}
      onLogin={props.requireSignIn}
      onIdleChange={props.setHomeIdle}
      userRole={props.role}
      onRolePanelClick={openCategories}
      onAIPanelClick={openAgent}
    />
  );
}
