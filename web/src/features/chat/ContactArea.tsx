import { Building2, Coins, FileText, KeyRound, Lock, Mail, MessageSquare, Phone } from "lucide-react";
import { useState } from "react";
import { useLocale } from "../../shared/i18n";
import { FriendlyError } from "../../shared/ui";
import { contactRows, type ContactField } from "./chatRules";
import type { useChat } from "./useChat";

type Chat = ReturnType<typeof useChat>;

const FIELD_ICONS: Record<ContactField, typeof Phone> = {
  phone: Phone,
  email: Mail,
  wechat: MessageSquare,
  company: Building2,
};

/** Before the reveal a locked banner with its button; after it the contact card and the contract buttons. */
export function ContactArea({ chat }: { chat: Chat }) {
  const { t } = useLocale();
  const [asking, setAsking] = useState(false);
  if (chat.revealed)
    return (
      <div className="chat-contact" data-testid="chat-contact">
        {chat.revealBusy ? (
          <div className="chat-contact__busy">{t("chat_revealing")}</div>
        ) : (
          contactRows(chat.contact).map((row) => {
            const Icon = FIELD_ICONS[row.field];
            return (
              <div key={row.field} className="chat-contact__row" data-field={row.field}>
                <Icon size={14} aria-hidden />
                <span className="chat-contact__label">{t(row.label)}</span>
                <span className="chat-contact__value">{row.value}</span>
              </div>
            );
          })
        )}
        <div className="chat-contact__actions">
          <button
            type="button"
            className="chat-btn chat-btn--primary"
            disabled={chat.sending}
            onClick={() => chat.startContract("full")}
          >
            <FileText size={14} aria-hidden />
            {chat.sending ? t("chat_processing") : t("chat_initiate_contract")}
          </button>
          <button
            type="button"
            className="chat-btn"
            disabled={chat.sending}
            onClick={() => chat.startContract("deposit")}
          >
            <Coins size={14} aria-hidden />
            {chat.sending ? t("chat_processing") : t("chat_initiate_deposit")}
          </button>
        </div>
      </div>
    );
  return (
    <>
      <div className="chat-locked">
        <Lock size={14} aria-hidden />
        <span>{t("chat_locked")}</span>
        <button
          type="button"
          className="chat-btn chat-btn--primary"
          disabled={chat.revealBusy}
          onClick={() => setAsking(true)}
        >
          <KeyRound size={14} aria-hidden />
          {chat.revealBusy ? t("chat_getting") : t("chat_reveal_btn")}
        </button>
      </div>
      {chat.revealError ? (
        <FriendlyError compact variant="info" title={t("chat_reveal_failed")} message={chat.revealError} />
      ) : null}
      {asking ? (
        <RevealDialog
          busy={chat.revealBusy}
          onCancel={() => setAsking(false)}
          onConfirm={() => {
            setAsking(false);
            chat.confirmReveal();
          }}
        />
      ) : null}
    </>
  );
}

function RevealDialog({ busy, onCancel, onConfirm }: { busy: boolean; onCancel(): void; onConfirm(): void }) {
  const { t } = useLocale();
  const items = [
    { icon: Phone, key: "chat_confirm_phone" },
    { icon: Mail, key: "chat_confirm_email" },
    { icon: MessageSquare, key: "chat_confirm_wechat" },
    { icon: Building2, key: "chat_confirm_company" },
  ] as const;
  return (
    <div className="chat-dialog-backdrop" onClick={onCancel}>
      <div
        className="chat-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="chat-reveal-title"
        onClick={(e) => e.stopPropagation()}
      >
        <h3 id="chat-reveal-title" className="chat-dialog__title">
          <KeyRound size={18} aria-hidden />
          {t("chat_confirm_title")}
        </h3>
        <ul className="chat-dialog__list">
          {items.map(({ icon: Icon, key }) => (
            <li key={key}>
              <Icon size={14} aria-hidden />
              {t(key)}
            </li>
          ))}
        </ul>
        <p className="chat-dialog__note">{t("chat_confirm_note")}</p>
        <div className="chat-dialog__actions">
          <button type="button" className="chat-btn" onClick={onCancel}>
            {t("cancel")}
          </button>
          <button type="button" className="chat-btn chat-btn--primary" disabled={busy} onClick={onConfirm}>
            {busy ? t("chat_getting") : t("chat_confirm_ok")}
          </button>
        </div>
      </div>
    </div>
  );
}
