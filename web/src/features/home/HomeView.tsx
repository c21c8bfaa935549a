import { lazy, Suspense, useCallback, useState, type ReactNode } from "react";
import "./home.css";
import { BottomPanels } from "./BottomPanels";
import { HomeScreen } from "./HomeScreen";
import type { HomeServices } from "./services";

// The globe (three.js and its layers) arrives with the home view, never in the first bundle.
const Globe3D = lazy(() => import("./globe/Globe3D"));

/** A customer-heat hotspot as the globe reads it. */
export interface HomeHotspot {
  lat: number;
  lng: number;
  color?: string;
  level?: string;
  count?: number;
}

/** Everything the frame hands to the home view. */
export interface HomeViewProps {
  // The globe.
  /** Customer-heat hotspots; an empty list shows the globe's default markers. */
  hotspots: readonly HomeHotspot[];
  /** Day look; true while there is no clock yet. */
  isDay: boolean;
  /** The user's position; 30 and 105 while there is none. A change resets the globe's camera. */
  userLat: number;
  userLng: number;
  /** Current weather code; 0 while there is no weather. */
  weatherCode: number;
  /** Local hour, 0 to 23. */
  localHour: number;
  /** A country was clicked on the globe: display name and ISO code ("" when unknown). */
  onCountryClick(name: string, iso2: string): void;
  // The status strip.
  /** The home header (date, weather, clock), drawn above the globe whether idle or not. */
  statusStrip?: ReactNode;
  // The request box and the overlay.
  /** The frame's signed-in flag. */
  authed: boolean;
  /** Hands a spoken request to the frame. */
  onSpeak(text: string): void;
  /** Asks the frame to open the sign-in dialog. */
  onLogin(): void;
  /** Tells the frame whether the home view is idle. */
  onIdleChange(idle: boolean): void;
  // The bottom panels (drawn only when signed in and not idle).
  userRole: "buyer" | "seller";
  onRolePanelClick(): void;
  onAIPanelClick(): void;
  /** Gateway calls of the overlay; the real endpoints unless a test hands in its own. */
  services?: HomeServices;
}

export default function HomeView(props: HomeViewProps) {
  const { onIdleChange } = props;
  const [idle, setIdle] = useState(false);
  const idleChanged = useCallback(
    (next: boolean) => {
      setIdle(next);
      onIdleChange(next);
    },
    [onIdleChange],
  );

  return (
    <div className="home-view">
      <div className="home-view__globe">
        <Suspense fallback={<div className="globe-lazy-skeleton" aria-hidden />}>
          <Globe3D
            hotspots={props.hotspots}
            isDay={props.isDay}
            userLat={props.userLat}
            userLng={props.userLng}
            onCountryClick={props.onCountryClick}
          />
        </Suspense>
      </div>
      {props.statusStrip}
      <HomeScreen
        authed={props.authed}
        onSpeak={props.onSpeak}
        onLogin={props.onLogin}
        onIdleChange={idleChanged}
        services={props.services}
      />
      {props.authed && !idle && (
        <BottomPanels
          userRole={props.userRole}
          onRolePanelClick={props.onRolePanelClick}
          onAIPanelClick={props.onAIPanelClick}
        />
      )}
    </div>
  );
}
