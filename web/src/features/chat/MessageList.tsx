import { useLayoutEffect, useRef } from "react";
import { useLocale } from "../../shared/i18n";
import type { ShownMessage } from "./chatRules";

export interface MessageListProps {
  loading: boolean;
  messages: readonly ShownMessage[];
  /** An assist message is on its way. */
  sending: boolean;
}

/** The conversation's bubbles by sender; the newest is always in sight. */
export function MessageList({ loading, messages, sending }: MessageListProps) {
  const { t } = useLocale();
  const area = useRef<HTMLDivElement>(null);
  // Every change of what is shown (a load, a sent message, the sending bubble) ends at the bottom.
  useLayoutEffect(() => {
    const node = area.current;
    if (node) node.scrollTop = node.scrollHeight;
  }, [messages, loading, sending]);
  return (
    <div className="chat-messages" ref={area} data-testid="chat-messages">
      {loading ? (
        <div className="chat-messages__note">{t("chat_loading")}</div>
      ) : messages.length === 0 && !sending ? (
        <div className="chat-messages__note">{t("chat_no_messages")}</div>
      ) : (
        messages.map((message, i) => (
          <div
            key={`${message.id}-${i}`}
            className={`chat-msg chat-msg--${message.from}`}
            data-from={message.from}
          >
            <div className={message.isAiGenerated ? "chat-bubble chat-bubble--ai" : "chat-bubble"}>
              <div className="chat-bubble__text">{message.translatedText}</div>
              {message.isTranslated ? (
                <div className="chat-bubble__original">{`${t("chat_original")}: ${message.originalText}`}</div>
              ) : null}
            </div>
            {message.timestamp ? <div className="chat-msg__time">{message.timestamp}</div> : null}
          </div>
        ))
      )}
      {sending && !loading ? (
        <div className="chat-msg chat-msg--buyer" data-from="buyer">
          <div className="chat-bubble chat-bubble--ai chat-bubble--sending">{t("chat_sending")}</div>
        </div>
      ) : null}
    </div>
  );
}
