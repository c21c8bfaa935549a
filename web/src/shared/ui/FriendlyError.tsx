import { CircleX, Info, RotateCw, TriangleAlert } from "lucide-react";
import "./ui.css";

export type FriendlyErrorVariant = "warning" | "error" | "info";
export type FriendlyErrorIcon = "alert" | "error" | "info";

export interface FriendlyErrorProps {
  variant?: FriendlyErrorVariant;
  icon?: FriendlyErrorIcon;
  title: string;
  message?: string;
  onRetry?: () => void;
  retryLabel?: string;
  compact?: boolean;
}

const COLOURS: Record<FriendlyErrorVariant, string> = {
  warning: "#f59e0b",
  error: "#ef4444",
  info: "#60a5fa",
};

const DEFAULT_ICON: Record<FriendlyErrorVariant, FriendlyErrorIcon> = {
  warning: "alert",
  error: "error",
  info: "info",
};

const ICONS = { alert: TriangleAlert, error: CircleX, info: Info } as const;

/** The one way views show a failure: a tinted panel with an icon, a title and an optional retry. */
export function FriendlyError({
  variant = "warning",
  icon,
  title,
  message,
  onRetry,
  retryLabel = "Retry",
  compact = false,
}: FriendlyErrorProps) {
  const colour = COLOURS[variant];
  const iconName = icon ?? DEFAULT_ICON[variant];
  const Icon = ICONS[iconName];
  const filled = variant === "error";
  return (
    <div
      role="alert"
      data-variant={variant}
      className={compact ? undefined : "tessam-rise"}
      style={{
        display: "flex",
        alignItems: "center",
        gap: compact ? 10 : 16,
        padding: compact ? "10px 12px" : "18px 20px",
        borderRadius: 12,
        border: `1px solid ${colour}55`,
        background: `${colour}14`,
        color: "#e8e6df",
      }}
    >
      <Icon
        data-icon={iconName}
        aria-hidden
        size={compact ? 18 : 30}
        color={colour}
        style={{ flexShrink: 0 }}
      />
      <div style={{ flex: 1, minWidth: 0 }}>
        <div style={{ fontWeight: 600, fontSize: compact ? 13 : 15 }}>{title}</div>
        {message ? (
          <div style={{ marginTop: 4, color: "#9ca3af", fontSize: compact ? 12 : 13 }}>{message}</div>
        ) : null}
      </div>
      {onRetry ? (
        <button
          type="button"
          onClick={onRetry}
          className={filled ? "tessam-retry-error" : undefined}
          style={{
            display: "inline-flex",
            alignItems: "center",
            gap: 6,
            padding: compact ? "4px 10px" : "6px 14px",
            borderRadius: 8,
            cursor: "pointer",
            fontSize: 13,
            border: filled ? "none" : `1px solid ${colour}88`,
            background: filled ? "#ef4444" : "transparent",
            color: filled ? "#fff" : colour,
          }}
        >
          <RotateCw aria-hidden size={14} />
          {retryLabel}
        </button>
      ) : null}
    </div>
  );
}
