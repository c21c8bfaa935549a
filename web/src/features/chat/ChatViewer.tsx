// The conversation between the user's AI agent and one counterpart, over the view area, with the
// human steps of that negotiation: reveal the contact, nudge with assist messages, start a
// contract, and ask for or give a human confirmation.
import { CircleHelp, MessageCircle } from "lucide-react";
import { useId, useMemo, useState } from "react";
import {
  CustomerTypeIcon,
  customerRecordFrom,
  plainTypeLabel,
  type CustomerRecord,
} from "../../shared/customers";
import { useLocale } from "../../shared/i18n";
import { EmptyState, FriendlyError } from "../../shared/ui";
import type { ViewContext } from "../../shared/views";
import { AssistArea } from "./AssistArea";
import { headerName } from "./chatRules";
import { ContactArea } from "./ContactArea";
import { HumanConfirmArea } from "./HumanConfirmArea";
import { MessageList } from "./MessageList";
import { useChat } from "./useChat";
import "./chat.css";

export default function ChatViewer({ params, setParams, navigate }: ViewContext<"chat">) {
  const { t } = useLocale();
  const titleId = useId();
  const stored = params.customer;
  const customer = useMemo(() => customerRecordFrom(stored), [stored]);
  // Each hand-over starts a fresh showing (unrevealed, loaded anew), even of the same customer and
  // even when the frame hands this instance back before its fade-out has ended.
  const [showing, setShowing] = useState({ of: stored, n: 0 });
  if (showing.of !== stored) setShowing({ of: stored, n: showing.n + 1 });
  // The frame forgets the customer and shows the categories again.
  const close = () => {
    setParams({});
    navigate("categories");
  };
  return (
    <div className="chat-backdrop" data-testid="chat-view">
      <section className="chat-panel" role="dialog" aria-labelledby={titleId}>
        {customer ? (
          <Conversation key={showing.n} customer={customer} onClose={close} titleId={titleId} />
        ) : (
          <>
            <header className="chat-header">
              <span className="chat-avatar">
                <MessageCircle size={18} aria-hidden />
              </span>
              <div className="chat-header__text">
                <div className="chat-header__name" id={titleId}>
                  {t("chat_empty_title")}
                </div>
              </div>
              <CloseButton onClose={close} />
            </header>
            <div className="chat-body">
              <EmptyState
                compact
                illustration="chat"
                title={t("chat_empty_desc")}
                primaryAction={{ label: t("chat_empty_cta"), onClick: close }}
              />
            </div>
          </>
        )}
      </section>
    </div>
  );
}

function CloseButton({ onClose }: { onClose(): void }) {
  return (
    <button type="button" className="chat-close" onClick={onClose} aria-label="✕">
      ✕
    </button>
  );
}

interface ConversationProps {
  customer: CustomerRecord;
  onClose(): void;
  /** The header's name labels the panel. */
  titleId: string;
}

function Conversation({ customer, onClose, titleId }: ConversationProps) {
  const { t } = useLocale();
  const chat = useChat(customer, t);
  return (
    <>
      <header className="chat-header">
        <span className="chat-avatar">{Array.from(customer.anonymousName)[0] ?? ""}</span>
        <div className="chat-header__text">
          <div className="chat-header__name" data-testid="chat-name" id={titleId}>
            {headerName(customer, chat.revealed, chat.contact)}
          </div>
          <div className="chat-header__type">
            <CustomerTypeIcon type={customer.customerType} size={12} fallback={CircleHelp} />
            {plainTypeLabel(customer.customerType, t)}
          </div>
        </div>
        <CloseButton onClose={onClose} />
      </header>
      <div className="chat-body">
        <ContactArea chat={chat} />
        <HumanConfirmArea chat={chat} />
        {chat.error ? (
          <FriendlyError compact variant="info" title={t("chat_load_failed")} message={chat.error} />
        ) : null}
        <MessageList
          loading={chat.loading}
          messages={chat.messages}
          sending={chat.sending && chat.sendingButton !== null}
        />
        <AssistArea chat={chat} />
      </div>
    </>
  );
}
