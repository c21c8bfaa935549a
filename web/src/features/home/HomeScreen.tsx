import { Activity, Check, Flame, TriangleAlert, Zap } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { translate } from "../../shared/i18n";
import { readStored, writeStored } from "../../shared/platform/storage";
import { ONBOARDED_KEY, realSellersText, type TextRef } from "./homeRules";
import { RequestBox } from "./RequestBox";
import { gatewayServices, type HomeServices } from "./services";
import { useHomeData } from "./useHomeData";
import { useIdle } from "./useIdle";

export interface HomeScreenProps {
  /** The frame's signed-in flag. */
  authed: boolean;
  /** Hands a spoken request to the frame. */
  onSpeak(text: string): void;
  /** Asks the frame to open the sign-in dialog. */
  onLogin(): void;
  /** Tells the frame whether the home view is idle. */
  onIdleChange(idle: boolean): void;
  /** Gateway calls; the real endpoints unless a test hands in its own. */
  services?: HomeServices;
}

const tr = (ref: TextRef) => translate(ref.key, ref.params);
const levelClass = (level: string | undefined) =>
  `home-alert--${level && /^[a-z]+$/.test(level) ? level : "info"}`;

export function HomeScreen({
  authed,
  onSpeak,
  onLogin,
  onIdleChange,
  services = gatewayServices,
}: HomeScreenProps) {
  const [teachingOpen, setTeaching] = useState(() => !authed && readStored(ONBOARDED_KEY) === null);
  // Signing in while the layer is up dismisses it for good.
  const teaching = teachingOpen && !authed;
  const [alertsOpen, setAlertsOpen] = useState(false);
  const [digestOpen, setDigestOpen] = useState(false);
  const idle = useIdle(onIdleChange);
  const { summary, alerts, digest, celebrating, refreshDigest } = useHomeData(services, authed && !teaching);

  const dismissTeaching = useCallback(() => {
    writeStored(ONBOARDED_KEY, "1");
    setTeaching(false);
  }, []);

  useEffect(() => {
    if (authed && teachingOpen) writeStored(ONBOARDED_KEY, "1");
  }, [authed, teachingOpen]);

  const pulse = celebrating && <div className="home-celebration" data-testid="celebration" aria-hidden />;

  const toggleDigest = () => {
    if (!digestOpen) refreshDigest();
    setDigestOpen(!digestOpen);
  };

  return (
    <div className={`home-screen${idle ? " home-screen--idle" : ""}`}>
      {pulse}
      {idle && <div className="home-idle-hint">{translate("home_idle_hint")}</div>}
      {/* Idle hides the overlay but keeps it mounted: the request box keeps its text, its
          rotation and its paste listener while the home view is shown. */}
      <div className="home-screen__content" hidden={idle}>
        {!teaching && <div className="home-vignette" aria-hidden />}
        {teaching && (
          <div className="home-teaching">
            <h1 className="home-teaching__title">{translate("home_teaching_title")}</h1>
            <div className="home-teaching__links">
              <button
                type="button"
                className="home-link"
                onClick={() => {
                  dismissTeaching();
                  onLogin();
                }}
              >
                {translate("home_login_link")}
              </button>
              <button type="button" className="home-link" onClick={dismissTeaching}>
                {translate("home_browse")}
              </button>
            </div>
          </div>
        )}
        {!teaching && (summary || alerts.length > 0 || digest) && (
          <div className="home-side">
            {summary && (
              <div className="home-pills">
                {summary.pending > 0 && (
                  <span className="home-pill home-pill--pending" data-testid="pill-pending">
                    <Zap size={14} aria-hidden /> {`${summary.pending} ${translate("home_pending")}`}
                  </span>
                )}
                <span className="home-pill" data-testid="pill-negotiating">
                  <Flame size={14} aria-hidden /> {`${summary.active} ${translate("home_negotiating")}`}
                </span>
                <span className="home-pill home-pill--done" data-testid="pill-deals">
                  <Check size={14} aria-hidden /> {`${summary.completed} ${translate("home_deals")}`}
                </span>
              </div>
            )}
            {alerts.length > 0 && (
              <div className="home-radar">
                <button
                  type="button"
                  className={`home-radar__bar ${levelClass(alerts[0].level)}`}
                  aria-expanded={alertsOpen}
                  onClick={() => setAlertsOpen(!alertsOpen)}
                >
                  <TriangleAlert size={14} aria-hidden />
                  <span>{alerts[0].title}</span>
                  {alerts.length > 1 && <span className="home-radar__more">{`+${alerts.length - 1}`}</span>}
                  <span>{alertsOpen ? "▴" : "▾"}</span>
                </button>
                {alertsOpen && (
                  <ul className="home-radar__list">
                    {alerts.map((a, i) => (
                      <li key={i} className={levelClass(a.level)}>
                        <strong>{a.title}</strong>
                        <span>{a.detail}</span>
                        <span>{`→ ${a.action ?? ""}`}</span>
                      </li>
                    ))}
                  </ul>
                )}
              </div>
            )}
            {digest && (
              <div className="home-digest">
                <button
                  type="button"
                  className="home-digest__bar"
                  aria-expanded={digestOpen}
                  onClick={toggleDigest}
                >
                  <Activity size={14} aria-hidden />
                  <span>{translate(digest.has_changes ? "home_digest_lead" : "home_digest_quiet")}</span>
                  {(
                    [
                      ["new_inquiries", "home_digest_inq", ""],
                      ["new_quotes", "home_digest_quote", ""],
                      ["new_deals", "home_digest_deal", " home-chip--done"],
                    ] as const
                  ).map(([field, key, extra]) => {
                    const n = digest[field];
                    return typeof n === "number" && n > 0 ? (
                      <span
                        key={field}
                        className={`home-digest__chip${extra}`}
                      >{`+${n} ${translate(key)}`}</span>
                    ) : null;
                  })}
                  <span className="home-digest__real">{tr(realSellersText(digest.real_sellers))}</span>
                  <span>{digestOpen ? "▴" : "▾"}</span>
                </button>
                {digestOpen && (
                  <div className="home-digest__detail">
                    <div>{translate("home_digest_slot", { slot: digest.slot || "—" })}</div>
                    <div>
                      {translate(
                        String(digest.baseline) === "true" ? "home_digest_baseline" : "home_digest_cadence",
                      )}
                    </div>
                    <div>{tr(realSellersText(digest.real_sellers, "home_digest_detail_real"))}</div>
                  </div>
                )}
              </div>
            )}
          </div>
        )}
        <RequestBox
          authed={authed}
          teaching={teaching}
          negotiating={summary?.active}
          onSpeak={onSpeak}
          onLogin={onLogin}
          onDismissTeaching={dismissTeaching}
          services={services}
        />
      </div>
    </div>
  );
}
