// The empty state's bell: outline, clapper and two sound arcs in gold over a faint shadow.
import { useId } from "react";

export function GoldBell({ size = 120 }: { size?: number }) {
  const gradient = `nt-gold-${useId().replace(/[^a-zA-Z0-9_-]/g, "")}`;
  const stroke = `url(#${gradient})`;
  return (
    <svg
      data-testid="gold-bell"
      width={size}
      height={size}
      viewBox="0 0 120 120"
      fill="none"
      aria-hidden
      className="nt-bell-drawing"
    >
      <defs>
        <linearGradient id={gradient} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0%" stopColor="#F3E5AB" />
          <stop offset="55%" stopColor="#D4AF37" />
          <stop offset="100%" stopColor="#B8860B" />
        </linearGradient>
      </defs>
      <ellipse cx="60" cy="104" rx="30" ry="5" fill="#D4AF37" opacity="0.12" />
      <g stroke={stroke} strokeWidth={4} strokeLinecap="round" strokeLinejoin="round">
        <path d="M60 22 a4 4 0 0 1 4 4 v3 c13 3 22 15 22 29 v16 l8 10 H26 l8 -10 V58 c0 -14 9 -26 22 -29 v-3 a4 4 0 0 1 4 -4 Z" />
        <path d="M52 90 a8 8 0 0 0 16 0" />
        <path d="M94 36 a26 26 0 0 1 8 18" />
        <path d="M26 36 a26 26 0 0 0 -8 18" />
      </g>
    </svg>
  );
}
