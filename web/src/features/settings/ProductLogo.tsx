// The product's mark: a gold globe-like ring with its name beside it, in three heights.
import { useId } from "react";

export const PRODUCT_NAME = "Tessam";

export const LOGO_HEIGHTS = { small: 24, medium: 32, large: 40 } as const;

const GOLD = "linear-gradient(90deg, #F3E5AB 0%, #D4AF37 55%, #B8860B 100%)";

export function ProductLogo({ size = "small" }: { size?: keyof typeof LOGO_HEIGHTS }) {
  const height = LOGO_HEIGHTS[size];
  const gradient = `tessam-gold-${useId().replace(/:/g, "")}`;
  const stroke = `url(#${gradient})`;
  return (
    <span
      role="img"
      aria-label={PRODUCT_NAME}
      data-logo={size}
      style={{ display: "inline-flex", alignItems: "center", gap: height * 0.25, height }}
    >
      <svg width={height} height={height} viewBox="0 0 32 32" aria-hidden focusable="false">
        <defs>
          <linearGradient id={gradient} x1="0" y1="0" x2="1" y2="1">
            <stop offset="0%" stopColor="#F3E5AB" />
            <stop offset="55%" stopColor="#D4AF37" />
            <stop offset="100%" stopColor="#B8860B" />
          </linearGradient>
        </defs>
        <g fill="none" stroke={stroke} strokeWidth={1.6}>
          <circle cx={16} cy={16} r={13} />
          <ellipse cx={16} cy={16} rx={6} ry={13} />
          <line x1={3} y1={16} x2={29} y2={16} />
        </g>
        <circle cx={16} cy={16} r={3} fill={stroke} />
      </svg>
      <span
        aria-hidden
        style={{
          background: GOLD,
          WebkitBackgroundClip: "text",
          backgroundClip: "text",
          color: "transparent",
          fontWeight: 600,
          letterSpacing: "0.04em",
          fontSize: height * 0.62,
          lineHeight: 1,
        }}
      >
        {PRODUCT_NAME}
      </span>
    </span>
  );
}
