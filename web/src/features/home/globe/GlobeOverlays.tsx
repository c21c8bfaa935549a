import type { CSSProperties } from "react";
import type { GlobeHotspot } from "./heat";
import { translate } from "./locale";

export interface GlobeOverlaysProps {
  hotspots: readonly GlobeHotspot[];
  shown: boolean;
  onListView?: () => void;
}

const fade = (shown: boolean): CSSProperties => ({
  opacity: shown ? 1 : 0,
  transition: "opacity 0.8s ease-in-out",
});

const legendStyle: CSSProperties = {
  position: "absolute",
  top: 108,
  right: 20,
  zIndex: 10,
  pointerEvents: "none",
  background: "rgba(0, 0, 0, 0.55)",
  backdropFilter: "blur(12px)",
  borderRadius: 8,
  padding: "10px 16px",
  color: "#fff",
  fontSize: 11,
};

const hintStyle: CSSProperties = {
  position: "absolute",
  bottom: "var(--globe-hint-bottom, 180px)",
  right: "var(--globe-hint-right, 20px)",
  fontSize: 13,
  fontWeight: 600,
  color: "#fff",
  background: "rgba(0, 0, 0, 0.82)",
  padding: "6px 12px",
  borderRadius: 8,
  pointerEvents: "none",
};

/** Customer sum with the system locale's digit grouping; records without a count add nothing. */
export function customerSum(hotspots: readonly GlobeHotspot[]): number {
  let sum = 0;
  for (const h of hotspots) sum += typeof h.count === "number" && Number.isFinite(h.count) ? h.count : 0;
  return sum;
}

export function GlobeOverlays({ hotspots, shown, onListView }: GlobeOverlaysProps) {
  return (
    <>
      <div className="globe-heat-legend" style={{ ...legendStyle, ...fade(shown) }}>
        <div style={{ fontSize: 10, textTransform: "uppercase", opacity: 0.6 }}>
          {translate("globe_heat")}
        </div>
        <div
          style={{
            width: 120,
            height: 4,
            margin: "6px 0 4px",
            background: "linear-gradient(90deg, #D4AF37, #B8860B, #8B6914, #5a4a20, #3a3020)",
          }}
        />
        <div style={{ display: "flex", justifyContent: "space-between", fontSize: 9 }}>
          <span>{translate("cmap_heat_max")}</span>
          <span>{translate("cmap_heat_least")}</span>
        </div>
      </div>
      <div className="globe-hint" style={{ ...hintStyle, ...fade(shown) }}>
        {"🖱️ " + translate("globe_hint")}
      </div>
      <div className="globe-control">
        <div className="globe-control__density">
          <span className="globe-control__density-label">{translate("globe_density")}</span>
          {(["high", "mid", "low"] as const).map((level) => (
            <span key={level}>
              <span className={`globe-density-dot globe-density-dot--${level}`} />
              <span className="globe-control__density-name">{translate(`globe_density_${level}`)}</span>
            </span>
          ))}
        </div>
        <div className="globe-control__bar">
          <div className="globe-control__stats">
            <span>{`🌍 ${hotspots.length} ${translate("globe_control_countries")}`}</span>
            <span>{`👥 ${customerSum(hotspots).toLocaleString()} ${translate("globe_control_customers")}`}</span>
          </div>
          {onListView && (
            <button type="button" className="globe-control__btn" onClick={onListView}>
              {translate("globe_control_list") + " →"}
            </button>
          )}
        </div>
      </div>
    </>
  );
}
