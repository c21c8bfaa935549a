import { ShieldCheck } from "lucide-react";
import { useLocale } from "../../shared/i18n";
import { humanConfirmationView } from "./chatRules";
import type { useChat } from "./useChat";

type Chat = ReturnType<typeof useChat>;

/** The confirmation's badge and, for the counterpart of a pending one, its answer; else the request. */
export function HumanConfirmArea({ chat }: { chat: Chat }) {
  const { t } = useLocale();
  const record = chat.human;
  if (record) {
    const view = humanConfirmationView(record, chat.userId);
    return (
      <div className="chat-human" data-status={record.status}>
        <div className="chat-human__badge" data-testid="human-badge">
          <ShieldCheck size={14} aria-hidden />
          {t(view.badge)}
        </div>
        {record.summary ? (
          <div className="chat-human__summary">
            <div className="chat-human__summary-title">{t("chat_human_confirm_summary")}</div>
            <div>{record.summary}</div>
          </div>
        ) : null}
        {view.canRespond ? (
          <div className="chat-human__actions">
            <button
              type="button"
              className="chat-btn chat-btn--primary"
              onClick={() => chat.respondHuman("confirm")}
            >
              {chat.humanBusy ? t("chat_processing") : t("chat_human_confirm_confirm_btn")}
            </button>
            <button type="button" className="chat-btn" onClick={() => chat.respondHuman("decline")}>
              {t("chat_human_confirm_decline_btn")}
            </button>
          </div>
        ) : null}
      </div>
    );
  }
  if (!chat.revealed) return null;
  return (
    <div className="chat-human">
      <button type="button" className="chat-btn" onClick={chat.requestHuman}>
        <ShieldCheck size={14} aria-hidden />
        {chat.humanBusy ? t("chat_human_confirm_requesting") : t("chat_human_confirm_request_btn")}
      </button>
    </div>
  );
}
