import { Bot, ChevronRight, Landmark, ShoppingCart, type LucideIcon } from "lucide-react";
import { useEffect, useState, type KeyboardEvent } from "react";
import { translate } from "../../shared/i18n";
import { PANEL_FADE_MS } from "./homeRules";

export interface BottomPanelsProps {
  userRole: "buyer" | "seller";
  onRolePanelClick(): void;
  onAIPanelClick(): void;
}

const EVENTS = ["mousemove", "wheel", "mousedown"] as const;

/** Panels fade out 5 s after they appear or after the last pointer activity, and come back on the next. */
function usePanelsShown(): boolean {
  const [shown, setShown] = useState(true);
  useEffect(() => {
    let timer = 0;
    const arm = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => setShown(false), PANEL_FADE_MS);
    };
    const onActivity = () => {
      setShown(true);
      arm();
    };
    arm();
    for (const e of EVENTS) window.addEventListener(e, onActivity, { passive: true });
    return () => {
      window.clearTimeout(timer);
      for (const e of EVENTS) window.removeEventListener(e, onActivity);
    };
  }, []);
  return shown;
}

function Panel(props: {
  icon: LucideIcon;
  title: string;
  subtitle: string;
  onActivate(): void;
  testId: string;
}) {
  const { icon: Icon, title, subtitle, onActivate, testId } = props;
  const onKey = (e: KeyboardEvent) => {
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      onActivate();
    }
  };
  return (
    <div
      className="bp-panel"
      role="button"
      tabIndex={0}
      data-testid={testId}
      onClick={onActivate}
      onKeyDown={onKey}
    >
      <Icon size={20} aria-hidden />
      <div className="bp-panel__text">
        <div className="bp-panel__title">{title}</div>
        <div className="bp-panel__subtitle">{subtitle}</div>
      </div>
      <ChevronRight size={16} aria-hidden />
    </div>
  );
}

export function BottomPanels({ userRole, onRolePanelClick, onAIPanelClick }: BottomPanelsProps) {
  const shown = usePanelsShown();
  const seller = userRole === "seller";
  return (
    <div className={`bp-container${shown ? "" : " bp-container--hidden"}`} data-shown={shown}>
      <Panel
        testId="bp-role"
        icon={seller ? ShoppingCart : Landmark}
        title={translate(seller ? "customer" : "supplier")}
        // The role panel's subtitle is the English word in every language.
        subtitle={seller ? "Customer" : "Supplier"}
        onActivate={onRolePanelClick}
      />
      <Panel
        testId="bp-agent"
        icon={Bot}
        title={translate("ai_agent")}
        subtitle={translate("bottom_panel_agent")}
        onActivate={onAIPanelClick}
      />
    </div>
  );
}
