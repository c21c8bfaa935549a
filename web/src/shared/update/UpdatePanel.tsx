// The update panel of the settings view: this build's version, where updates come from, and by
// phase what the last check or install did. It never checks by itself.
import { CircleAlert, CircleCheck, ExternalLink, RefreshCw, Rocket } from "lucide-react";
import { useLocale } from "../i18n";
import { insideDesktopHost, openExternal } from "../platform/bridge";
import { shownSource, updateBaseAddress } from "./config";
import { panelActions, panelBody, type PanelIcon } from "./state";
import { ProgressBar } from "./UpdateBanner";
import { useUpdate } from "./useUpdate";
import "./update.css";

const ICONS: Record<PanelIcon, typeof CircleCheck> = {
  spinner: RefreshCw,
  check: CircleCheck,
  alert: CircleAlert,
};

export function UpdatePanel() {
  const { t } = useLocale();
  const { state, check, install } = useUpdate();
  const inHost = insideDesktopHost();
  const base = updateBaseAddress();
  const body = panelBody(state, inHost);
  const actions = panelActions(state);
  const BodyIcon = body?.icon ? ICONS[body.icon] : null;

  return (
    <div className="upd-panel" data-phase={state.phase}>
      <div className="upd-panel__head">
        <Rocket size={18} aria-hidden className="upd-panel__mark" />
        <div>
          <div className="upd-panel__title">{t("update_section")}</div>
          <div className="upd-panel__meta" data-field="version">
            {t("update_version_label")} v{state.current || "—"}
          </div>
          <div className="upd-panel__meta" data-field="source">
            {t("update_source_label")} <code>{shownSource(base)}</code>
          </div>
        </div>
      </div>
      {body ? (
        <div className="upd-panel__body" data-body={state.phase}>
          {BodyIcon ? (
            <BodyIcon
              size={18}
              aria-hidden
              data-icon={body.icon}
              className={body.icon === "spinner" ? "upd-spin" : `upd-panel__icon--${body.icon}`}
            />
          ) : null}
          <div className="upd-panel__lines">
            {body.lines.map((line) => (
              <div key={line.key}>{t(line.key, line.params)}</div>
            ))}
            {body.notes !== null ? (
              <div className="upd-panel__notes">{body.notes || t("update_notes_none")}</div>
            ) : null}
            {body.progress !== null ? <ProgressBar percent={body.progress} /> : null}
          </div>
        </div>
      ) : null}
      <div className="upd-panel__actions">
        {inHost ? (
          <>
            <button
              type="button"
              className="upd-button upd-button--primary"
              disabled={!actions.install.enabled}
              onClick={() => void install()}
            >
              {t(actions.install.label)}
            </button>
            <button
              type="button"
              className="upd-button"
              disabled={!actions.check.enabled}
              onClick={() => void check(false)}
            >
              <RefreshCw size={14} aria-hidden /> {t("update_check")}
            </button>
          </>
        ) : (
          <button type="button" className="upd-button" onClick={() => void openExternal(`${base}/`)}>
            <ExternalLink size={14} aria-hidden /> {t("update_section")}
          </button>
        )}
      </div>
    </div>
  );
}
