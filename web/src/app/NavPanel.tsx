// The slide-in navigation panel with its toggle, by role, with the sign-in entry for guests.
import { Menu } from "lucide-react";
import { useLocale } from "../shared/i18n";
import { navItems, navLabel } from "./navItems";
import type { Role, ViewId } from "../shared/views";
import "./frame.css";

export interface NavPanelProps {
  open: boolean;
  view: ViewId;
  role: Role;
  signedIn: boolean;
  userName: string;
  onToggle(open: boolean): void;
  onNavigate(view: ViewId): void;
  onSignIn(): void;
}

function ProductMark() {
  return (
    <svg width="28" height="28" viewBox="0 0 64 64" aria-hidden>
      <path
        d="M21 12.5 A22 22 0 1 0 43 12.5 M20 22 H44 M32 22 V48"
        fill="none"
        stroke="#d4af37"
        strokeWidth="4.5"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

export function NavPanel({
  open,
  view,
  role,
  signedIn,
  userName,
  onToggle,
  onNavigate,
  onSignIn,
}: NavPanelProps) {
  const { t, lang } = useLocale();
  const top = "calc(var(--tessam-titlebar-h, 0px) + 12px)";
  return (
    <>
      <button
        type="button"
        className="tessam-chrome-button"
        aria-label={t("nav_menu_aria")}
        aria-expanded={open}
        onClick={() => onToggle(!open)}
        style={{ position: "fixed", top, left: 16, zIndex: 1200 }}
      >
        <Menu size={18} aria-hidden />
      </button>
      {open ? (
        <div
          data-nav-dim=""
          onClick={() => onToggle(false)}
          style={{ position: "fixed", inset: 0, zIndex: 1100, background: "rgba(0, 0, 0, 0.45)" }}
        />
      ) : null}
      <nav
        data-nav-panel={open ? "open" : "closed"}
        aria-hidden={!open}
        inert={!open}
        style={{
          position: "fixed",
          top: 0,
          bottom: 0,
          left: 0,
          width: 260,
          zIndex: 1150,
          boxSizing: "border-box",
          paddingTop: "calc(var(--tessam-titlebar-h, 0px) + 64px)",
          display: "flex",
          flexDirection: "column",
          background: "rgba(6, 9, 17, 0.96)",
          borderRight: "1px solid rgba(212, 175, 55, 0.18)",
          transform: open ? "translateX(0)" : "translateX(-100%)",
          transition: "transform 0.35s ease",
        }}
      >
        <div style={{ display: "flex", alignItems: "center", gap: 10, padding: "0 18px 18px" }}>
          <ProductMark />
          <div style={{ minWidth: 0 }}>
            <div style={{ color: "#d4af37", fontWeight: 600, letterSpacing: 2 }}>Tessam</div>
            <div data-nav-role="" style={{ fontSize: 12, color: "#8a8f9c" }}>
              {t(role === "buyer" ? "customer" : "supplier")}
            </div>
            {signedIn && userName ? (
              <div
                data-nav-user=""
                style={{ fontSize: 12, color: "#cfd3dc", overflow: "hidden", textOverflow: "ellipsis" }}
              >
                {userName}
              </div>
            ) : null}
          </div>
        </div>
        <ul style={{ listStyle: "none", margin: 0, padding: "0 10px", flex: 1 }}>
          {navItems(role).map((item) => (
            <li key={item.view}>
              <button
                type="button"
                className="tessam-nav-item"
                data-nav-view={item.view}
                aria-current={item.view === view ? "page" : undefined}
                onClick={() => onNavigate(item.view)}
              >
                {navLabel(item.labelKey, lang, t)}
              </button>
            </li>
          ))}
        </ul>
        {signedIn ? null : (
          <div style={{ padding: 16 }}>
            <button
              type="button"
              className="tessam-chrome-button"
              style={{ width: "100%", height: 40 }}
              onClick={onSignIn}
            >
              {t("auth_register")} / {t("auth_login")}
            </button>
          </div>
        )}
      </nav>
    </>
  );
}
