// The update banner the frame draws over every view inside the desktop host. It looks for an
// update quietly 6 s after it appears (unless "later" was pressed within 12 hours) and stays out
// of sight until there is something to tell.
import { ArrowDownToLine, TriangleAlert, X } from "lucide-react";
import { useEffect, useState } from "react";
import { useLocale } from "../i18n";
import { insideDesktopHost } from "../platform/bridge";
import { isSnoozed, snooze } from "./snooze";
import { bannerContent } from "./state";
import { useUpdate } from "./useUpdate";
import "./update.css";

export const SILENT_CHECK_DELAY_MS = 6000;

export function UpdateBanner() {
  const { t } = useLocale();
  const { state, check, install } = useUpdate();
  const [closed, setClosed] = useState(false);

  useEffect(() => {
    if (isSnoozed()) return;
    const timer = setTimeout(() => void check(true), SILENT_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [check]);

  const content = bannerContent(state);
  if (closed || content === null || !insideDesktopHost()) return null;
  const Icon = content.icon === "alert" ? TriangleAlert : ArrowDownToLine;

  return (
    <div role="status" className="upd-banner" data-phase={state.phase}>
      <Icon className="upd-banner__icon" data-icon={content.icon} size={20} aria-hidden />
      <div className="upd-banner__text">
        <div className="upd-banner__title">{t(content.title.key, content.title.params)}</div>
        {content.desc ? (
          <div className="upd-banner__desc">{t(content.desc.key, content.desc.params)}</div>
        ) : null}
        {content.progress !== null ? <ProgressBar percent={content.progress} /> : null}
      </div>
      {content.install ? (
        <button type="button" className="upd-button upd-button--primary" onClick={() => void install()}>
          {t(content.install)}
        </button>
      ) : null}
      {content.later ? (
        <button
          type="button"
          className="upd-button"
          onClick={() => {
            snooze();
            setClosed(true);
          }}
        >
          {t("update_later")}
        </button>
      ) : null}
      <button
        type="button"
        className="upd-banner__close"
        aria-label={t("update_later")}
        data-action="close"
        onClick={() => setClosed(true)}
      >
        <X size={14} aria-hidden />
      </button>
    </div>
  );
}

export function ProgressBar({ percent }: { percent: number }) {
  return (
    <div
      className="upd-progress"
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent}
    >
      <div className="upd-progress__fill" style={{ width: `${percent}%` }} />
    </div>
  );
}
