// The six line drawings of the empty-state panel: gold strokes on a 120 × 120 grid.
import type { ReactElement } from "react";

export type Illustration = "inbox" | "lock" | "search" | "globe" | "chat" | "radar";

const DRAWINGS: Record<Illustration, ReactElement> = {
  // An open envelope tray.
  inbox: (
    <>
      <path d="M22 62 L36 28 H84 L98 62" />
      <path d="M22 62 V90 a6 6 0 0 0 6 6 H92 a6 6 0 0 0 6 -6 V62 H76 a16 10 0 0 1 -32 0 Z" />
      <path d="M46 44 H74 M50 52 H70" />
    </>
  ),
  // A padlock.
  lock: (
    <>
      <path d="M40 54 V40 a20 20 0 0 1 40 0 V54" />
      <rect x="30" y="54" width="60" height="44" rx="8" />
      <circle cx="60" cy="72" r="5" />
      <path d="M60 77 V86" />
    </>
  ),
  // A magnifying glass.
  search: (
    <>
      <circle cx="52" cy="52" r="26" />
      <path d="M71 71 L96 96" strokeWidth={6} />
      <path d="M38 46 a16 16 0 0 1 12 -10" />
    </>
  ),
  // A globe with a meridian and the equator.
  globe: (
    <>
      <circle cx="60" cy="60" r="38" />
      <ellipse cx="60" cy="60" rx="15" ry="38" />
      <path d="M22 60 H98" />
    </>
  ),
  // A speech bubble with three dots.
  chat: (
    <>
      <path d="M24 34 a10 10 0 0 1 10 -10 H86 a10 10 0 0 1 10 10 V70 a10 10 0 0 1 -10 10 H52 L36 96 V80 H34 a10 10 0 0 1 -10 -10 Z" />
      <circle cx="44" cy="52" r="3.5" />
      <circle cx="60" cy="52" r="3.5" />
      <circle cx="76" cy="52" r="3.5" />
    </>
  ),
  // Three rings, a sweep line and two blips.
  radar: (
    <>
      <circle cx="60" cy="60" r="40" />
      <circle cx="60" cy="60" r="26" />
      <circle cx="60" cy="60" r="12" />
      <path d="M60 60 L88 32" />
      <circle cx="78" cy="52" r="3.5" />
      <circle cx="42" cy="74" r="3.5" />
    </>
  ),
};

export const ILLUSTRATIONS = Object.keys(DRAWINGS) as Illustration[];

export function IllustrationDrawing({
  name,
  size,
  gradientId,
}: {
  name: Illustration;
  size: number;
  gradientId: string;
}) {
  return (
    <svg
      data-illustration={name}
      width={size}
      height={size}
      viewBox="0 0 120 120"
      fill="none"
      stroke={`url(#${gradientId})`}
      strokeWidth={3}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden
    >
      <defs>
        <linearGradient id={gradientId} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0%" stopColor="#F3E5AB" />
          <stop offset="100%" stopColor="#B8860B" />
        </linearGradient>
      </defs>
      {DRAWINGS[name]}
    </svg>
  );
}
