// The home view as the frame mounts it: the globe and the home screen, fed from the customer
// statistics, the weather-and-time clock and the frame's context.
import { useCallback, useEffect, useMemo, useState } from "react";
import { useCountryStats, useHotspots } from "../../shared/customers";
import type { ViewContext } from "../../shared/views";
import { HomeHeader, useWeatherClock } from "./header";
import { spokenRequestTarget } from "./homeRules";
import HomeView from "./HomeView";

// Where the globe looks while there is no position yet.
const DEFAULT_LAT = 30;
const DEFAULT_LNG = 105;

function useLocalHour(): number {
  const [hour, setHour] = useState(() => new Date().getHours());
  useEffect(() => {
    const timer = setInterval(() => setHour(new Date().getHours()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return hour;
}

export default function HomeFrameView({
  role,
  signedIn,
  navigate,
  requireSignIn,
  signIn,
  setIdle,
}: ViewContext<"home">) {
  const { weather, time } = useWeatherClock();
  const stats = useCountryStats();
  const hotspots = useHotspots(stats, role);
  const hour = useLocalHour();
  // The clock ticks every second; the header redraws, the globe's inputs change only with them.
  const statusStrip = useMemo(() => <HomeHeader weather={weather} time={time} />, [weather, time]);
  const openCategories = useCallback(() => navigate("categories"), [navigate]);
  // "Have an account? Sign in" is for people who have one.
  const signInTab = useCallback(() => (signIn ?? requireSignIn)(), [signIn, requireSignIn]);
  const openAgent = useCallback(() => navigate("ai-agent"), [navigate]);
  const openCountry = useCallback(
    (name: string, iso2: string) => navigate("country-map", { country: { name, iso2 } }),
    [navigate],
  );
  const speak = useCallback(
    (text: string) => {
      const { view, params } = spokenRequestTarget(role, signedIn, text);
      navigate(view, params);
    },
    [navigate, role, signedIn],
  );

  return (
    <HomeView
      hotspots={hotspots}
      isDay={time ? time.isDay : true}
      userLat={time ? time.userLat : DEFAULT_LAT}
      userLng={time ? time.userLng : DEFAULT_LNG}
      weatherCode={weather ? weather.code : 0}
      localHour={hour}
      onCountryClick={openCountry}
      statusStrip={statusStrip}
      authed={signedIn}
      onSpeak={speak}
      onLogin={signInTab}
      onIdleChange={setIdle}
      userRole={role}
      onRolePanelClick={openCategories}
      onAIPanelClick={openAgent}
    />
  );
}
