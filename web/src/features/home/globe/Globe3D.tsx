import { useEffect, useRef, useState } from "react";
import { dayImageUrl, lightsImageUrl, loadWorldOutlines } from "./globeAssets";
import { createGlobeScene, type GlobeScene } from "./globeScene";
import { GlobeOverlays } from "./GlobeOverlays";
import { hotspotSignature, type GlobeHotspot } from "./heat";
import { countryDisplayName, countryNameByCode, onLanguageChange } from "./locale";
import { useGlobeActivity, useMediaFlag } from "./useGlobeActivity";

export interface Globe3DProps {
  /** Customer-heat markers; an empty list shows the default markers. */
  hotspots: readonly GlobeHotspot[];
  /** Day or night look of background, atmosphere and stars. */
  isDay: boolean;
  /** The user's location; a change puts the camera back at its start. */
  userLat: number;
  userLng: number;
  /** A country was clicked: its display name in the current language and its ISO code ("" when unknown). */
  onCountryClick: (name: string, iso2: string) => void;
  /** When given, the control bar offers a list button. */
  onListView?: () => void;
}

declare global {
  interface Window {
    /** The mounted globe, for browser tests and benchmarks. */
    __TESSAM_GLOBE__?: GlobeScene;
  }
}

export default function Globe3D({
  hotspots,
  isDay,
  userLat,
  userLng,
  onCountryClick,
  onListView,
}: Globe3DProps) {
  const hostRef = useRef<HTMLDivElement>(null);
  const sceneRef = useRef<GlobeScene | null>(null);
  const clickRef = useRef(onCountryClick);
  const [, setLanguageTick] = useState(0);
  const narrow = useMediaFlag("(max-width: 767px)");
  const reducedMotion = useMediaFlag("(prefers-reduced-motion: reduce)");
  const { overlaysShown, idle } = useGlobeActivity();
  const initial = useRef({ isDay, narrow, reducedMotion });

  useEffect(() => {
    clickRef.current = onCountryClick;
  }, [onCountryClick]);

  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    let scene: GlobeScene;
    try {
      scene = createGlobeScene(host, {
        dayImage: dayImageUrl,
        lightsImage: lightsImageUrl,
        loadOutlines: loadWorldOutlines,
        displayName: countryDisplayName,
        codeName: countryNameByCode,
        onCountryClick: (name, iso2) => clickRef.current(name, iso2),
        ...initial.current,
      });
    } catch (error) {
      // Without WebGL (no GPU driver, a locked-down web view) the home screen still works over
      // the dark background; only the globe itself is missing.
      console.warn("[globe] cannot draw the globe:", error);
      return;
    }
    sceneRef.current = scene;
    window.__TESSAM_GLOBE__ = scene;
    const unsubscribe = onLanguageChange(() => {
      scene.relabel();
      setLanguageTick((n) => n + 1);
    });
    return () => {
      unsubscribe();
      if (window.__TESSAM_GLOBE__ === scene) delete window.__TESSAM_GLOBE__;
      sceneRef.current = null;
      scene.dispose();
    };
  }, []);

  // Markers are rebuilt when the records change, not whenever the parent hands over a new array.
  const hotspotKey = hotspotSignature(hotspots);
  const latestHotspots = useRef(hotspots);
  useEffect(() => {
    latestHotspots.current = hotspots;
  }, [hotspots]);
  useEffect(() => sceneRef.current?.setHotspots(latestHotspots.current), [hotspotKey]);
  useEffect(() => sceneRef.current?.setIsDay(isDay), [isDay]);
  useEffect(() => sceneRef.current?.setReducedMotion(reducedMotion), [reducedMotion]);
  useEffect(() => sceneRef.current?.setIdle(idle), [idle]);
  useEffect(() => {
    sceneRef.current?.setNarrow(narrow);
    sceneRef.current?.resetCamera();
  }, [userLat, userLng, narrow]);

  return (
    <div className="globe-3d" style={{ position: "relative", width: "100%", height: "100%" }}>
      <div ref={hostRef} style={{ width: "100%", height: "100%" }} />
      <GlobeOverlays hotspots={hotspots} shown={overlaysShown} onListView={onListView} />
    </div>
  );
}
