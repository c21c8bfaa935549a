// The window's own title bar (the host window is frameless): hidden until the pointer nears the top.
import { useEffect, useRef, useState, type MouseEvent, type PointerEvent as ReactPointerEvent } from "react";
import { Copy, Minus, Square, X } from "lucide-react";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useLocale } from "../shared/i18n";
import { hostWindow, type HostWindow } from "../shared/platform/bridge";
import { TITLE_BAR_HIDE_DELAY_MS, titleBarStep } from "./chromeRules";
import "./frame.css";

type WindowOperation = Exclude<keyof HostWindow, "isMaximized">;

async function windowOperation(op: WindowOperation): Promise<void> {
  try {
    const fn = hostWindow()?.[op];
    if (typeof fn !== "function") throw new Error(`window operation ${op} is not available`);
    await fn();
  } catch (error) {
    console.error(`[titlebar] ${op} failed:`, error);
  }
}

async function readMaximized(): Promise<boolean> {
  try {
    return (await hostWindow()?.isMaximized?.()) === true;
  } catch {
    return false;
  }
}

// A pressed button keeps its tooltip away until the pointer leaves it: the window it just moved
// or resized would otherwise leave the tooltip standing over the page.
const quietAfterPress = {
  onPointerDown: (event: ReactPointerEvent<HTMLButtonElement>) =>
    event.currentTarget.setAttribute("data-pressed", ""),
  onPointerLeave: (event: ReactPointerEvent<HTMLButtonElement>) =>
    event.currentTarget.removeAttribute("data-pressed"),
};

export function TitleBar() {
  const { t } = useLocale();
  const [visible, setVisible] = useState(false);
  const hideTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    const cancelHide = () => {
      if (hideTimer.current !== null) clearTimeout(hideTimer.current);
      hideTimer.current = null;
    };
    const onMove = (event: PointerEvent) => {
      switch (titleBarStep(event.clientY, hideTimer.current !== null)) {
        case "show":
          cancelHide();
          setVisible(true);
          break;
        case "startHide":
          hideTimer.current = setTimeout(() => {
            hideTimer.current = null;
            setVisible(false);
          }, TITLE_BAR_HIDE_DELAY_MS);
          break;
        case "cancelHide":
          cancelHide();
          break;
        case "none":
          break;
      }
    };
    window.addEventListener("pointermove", onMove);
    return () => {
      window.removeEventListener("pointermove", onMove);
      cancelHide();
    };
  }, []);

  // Asked again each time the bar shows or hides: the window may have changed meanwhile.
  const client = useQueryClient();
  const maximizedKey = ["host", "window", "isMaximized", visible];
  const { data: maximized = false } = useQuery({ queryKey: maximizedKey, queryFn: readMaximized });

  const onDragStart = (event: MouseEvent) => {
    if (event.button !== 0) return;
    void windowOperation("startDragging");
  };
  const toggleMaximize = async () => {
    await windowOperation("toggleMaximize");
    // A read begun before the toggle would answer for the old state: drop it and read afresh.
    await client.cancelQueries({ queryKey: maximizedKey, exact: true });
    await client.refetchQueries({ queryKey: maximizedKey, exact: true });
  };

  return (
    <div
      data-titlebar=""
      data-visible={visible ? "true" : "false"}
      style={{
        position: "fixed",
        top: 0,
        left: 0,
        right: 0,
        height: 32,
        zIndex: 9000,
        display: "flex",
        background: "rgba(4, 6, 12, 0.82)",
        backdropFilter: "blur(6px)",
        opacity: visible ? 1 : 0,
        pointerEvents: visible ? "auto" : "none",
        transition: "opacity 0.3s ease",
      }}
    >
      <div data-drag-area="" onMouseDown={onDragStart} style={{ flex: 1, height: "100%" }} />
      {/* Tooltips are drawn by the page (data-tip), not the web view's native ones: a native
          tooltip outlives the click that moves or resizes the window under it. */}
      <button
        type="button"
        className="tessam-titlebar-button"
        {...quietAfterPress}
        aria-label={t("titlebar_minimize")}
        data-tip={t("titlebar_minimize")}
        onClick={() => void windowOperation("minimize")}
      >
        <Minus size={14} aria-hidden />
      </button>
      <button
        type="button"
        className="tessam-titlebar-button"
        {...quietAfterPress}
        aria-label={t("titlebar_maximize")}
        data-tip={t("titlebar_maximize")}
        onClick={() => void toggleMaximize()}
      >
        {maximized ? <Copy size={12} aria-hidden /> : <Square size={12} aria-hidden />}
      </button>
      <button
        type="button"
        className="tessam-titlebar-button tessam-titlebar-close"
        {...quietAfterPress}
        aria-label={t("titlebar_close")}
        data-tip={t("titlebar_close")}
        onClick={() => void windowOperation("close")}
      >
        <X size={15} aria-hidden />
      </button>
    </div>
  );
}
