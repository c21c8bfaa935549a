import { Loader2, Lock, Sparkles } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { useLocale } from "../../shared/i18n";
import { assistIcon, assistLabel } from "./chatRules";
import type { useChat } from "./useChat";

type Chat = ReturnType<typeof useChat>;

/** The preset messages, the only way to write into the conversation; usable once the contact is revealed. */
export function AssistArea({ chat }: { chat: Chat }) {
  const { t } = useLocale();
  const [open, setOpen] = useState(true);
  const toggle = () => setOpen((o) => !o);
  return (
    <div className="chat-assist">
      <div
        className="chat-assist__toggle"
        role="button"
        tabIndex={0}
        aria-pressed={open}
        aria-expanded={open}
        onClick={toggle}
        onKeyDown={(event: KeyboardEvent) => {
          if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            toggle();
          }
        }}
      >
        <Sparkles size={14} aria-hidden />
        <span>{t("chat_ai_assist")}</span>
        <span aria-hidden>{open ? "▲" : "▼"}</span>
        {chat.revealed ? null : (
          <span className="chat-assist__locked">
            <Lock size={12} aria-hidden />
            {t("chat_locked")}
          </span>
        )}
      </div>
      {open ? (
        <div className="chat-assist__buttons">
          {chat.assistButtons.map((button) => {
            const label = assistLabel(button, t);
            const busy = chat.sendingButton === button.id;
            return (
              <button
                key={button.id}
                type="button"
                className="chat-assist__btn"
                data-assist={button.id}
                title={label}
                disabled={chat.sending || !chat.revealed}
                onClick={() => chat.sendAssist(button)}
              >
                {busy ? (
                  <>
                    <Loader2 size={12} className="chat-spin" aria-hidden />
                    {t("chat_sending")}
                  </>
                ) : (
                  <>
                    <span className="chat-assist__icon" aria-hidden>
                      {assistIcon(button, label)}
                    </span>
                    {label}
                  </>
                )}
              </button>
            );
          })}
        </div>
      ) : null}
    </div>
  );
}
