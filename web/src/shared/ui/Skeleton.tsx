import type { CSSProperties } from "react";
import "./ui.css";

export interface SkeletonProps {
  width?: number | string;
  height?: number | string;
  round?: boolean;
  style?: CSSProperties;
}

/** One shimmering placeholder block, a full-width line by default. */
export function Skeleton({ width = "100%", height = "1rem", round = false, style }: SkeletonProps) {
  return (
    <span
      data-skeleton=""
      className="tessam-skeleton"
      style={{ display: "block", width, height, borderRadius: round ? "50%" : 6, flexShrink: 0, ...style }}
    />
  );
}

export type SkeletonVariant = "card" | "row";

export interface SkeletonListProps {
  rows?: number;
  variant?: SkeletonVariant;
  label?: string;
}

export const MIN_SKELETON_ROWS = 1;
export const MAX_SKELETON_ROWS = 12;

export function clampRows(rows: number): number {
  if (!Number.isFinite(rows)) return MIN_SKELETON_ROWS;
  return Math.min(MAX_SKELETON_ROWS, Math.max(MIN_SKELETON_ROWS, Math.floor(rows)));
}

function RowPlaceholder() {
  return (
    <div
      data-skeleton-row="row"
      style={{ display: "flex", alignItems: "center", gap: 12, padding: "10px 0" }}
    >
      <Skeleton width={36} height={36} round />
      <div style={{ flex: 1, display: "flex", flexDirection: "column", gap: 6 }}>
        <Skeleton width="62%" height={13} />
        <Skeleton width="88%" height={11} />
      </div>
      <Skeleton width={40} height={11} />
    </div>
  );
}

function CardPlaceholder() {
  return (
    <div
      data-skeleton-row="card"
      style={{
        display: "flex",
        flexDirection: "column",
        gap: 12,
        padding: 16,
        borderRadius: 12,
        border: "1px solid rgba(255,255,255,0.06)",
      }}
    >
      <div style={{ display: "flex", gap: 8, alignItems: "center" }}>
        <Skeleton width={84} height={18} />
        <Skeleton width={112} height={18} />
        <Skeleton width={56} height={18} style={{ marginLeft: "auto" }} />
      </div>
      <div style={{ display: "grid", gridTemplateColumns: "1fr 1fr", gap: 10 }}>
        <Skeleton width="72%" height={13} />
        <Skeleton width="58%" height={13} />
        <Skeleton width="64%" height={13} />
        <Skeleton width="46%" height={13} />
      </div>
      <Skeleton width="85%" height={11} />
    </div>
  );
}

/** A list of placeholder rows; announced as busy when labelled, invisible to assistive tech otherwise. */
export function SkeletonList({ rows = 3, variant = "card", label }: SkeletonListProps) {
  const count = clampRows(rows);
  const Row = variant === "row" ? RowPlaceholder : CardPlaceholder;
  const a11y = label ? { role: "status", "aria-busy": true } : { "aria-hidden": true };
  return (
    <div {...a11y} style={{ display: "flex", flexDirection: "column", gap: variant === "row" ? 0 : 12 }}>
      {label ? <span className="tessam-visually-hidden">{label}</span> : null}
      {Array.from({ length: count }, (_, i) => (
        <Row key={i} />
      ))}
    </div>
  );
}
