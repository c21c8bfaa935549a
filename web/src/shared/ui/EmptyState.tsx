import { useId } from "react";
import { IllustrationDrawing, type Illustration } from "./illustrations";
import "./ui.css";

export interface EmptyStateAction {
  label: string;
  onClick: () => void;
}

export interface EmptyStateProps {
  title: string;
  description?: string;
  illustration?: Illustration;
  primaryAction?: EmptyStateAction;
  secondaryAction?: EmptyStateAction;
  compact?: boolean;
}

const buttonBase = {
  padding: "9px 18px",
  borderRadius: 10,
  fontSize: 14,
  cursor: "pointer",
} as const;

/** The shared "nothing here yet" panel: a floating line drawing, a title and up to two actions. */
export function EmptyState({
  title,
  description,
  illustration = "inbox",
  primaryAction,
  secondaryAction,
  compact = false,
}: EmptyStateProps) {
  // Each drawing needs its own gradient id, or two panels on one page would share the first one's.
  const gradientId = `tessam-empty-${useId().replace(/[^a-zA-Z0-9_-]/g, "")}`;
  return (
    <div
      style={{
        minHeight: compact ? "32vh" : "48vh",
        display: "flex",
        flexDirection: "column",
        alignItems: "center",
        justifyContent: "center",
        textAlign: "center",
        gap: 14,
        padding: 24,
        color: "#e8e6df",
      }}
    >
      <div className="tessam-float">
        <IllustrationDrawing name={illustration} size={compact ? 84 : 120} gradientId={gradientId} />
      </div>
      <h2 style={{ margin: 0, fontSize: 20, fontWeight: 600 }}>{title}</h2>
      {description ? (
        <p style={{ margin: 0, fontSize: 14, color: "#9ca3af", maxWidth: 300, lineHeight: 1.5 }}>
          {description}
        </p>
      ) : null}
      {primaryAction || secondaryAction ? (
        <div style={{ display: "flex", gap: 10, marginTop: 6 }}>
          {primaryAction ? (
            <button
              type="button"
              onClick={primaryAction.onClick}
              style={{
                ...buttonBase,
                border: "none",
                background: "#D4AF37",
                color: "#05070f",
                fontWeight: 600,
              }}
            >
              {primaryAction.label} →
            </button>
          ) : null}
          {secondaryAction ? (
            <button
              type="button"
              onClick={secondaryAction.onClick}
              style={{
                ...buttonBase,
                border: "1px solid rgba(255,255,255,0.18)",
                background: "transparent",
                color: "#cbd5e1",
              }}
            >
              {secondaryAction.label}
            </button>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
