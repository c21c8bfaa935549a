// One conversation's state and the human steps taken in it. The conversation is loaded under the
// customer's key, so when the customer changes an answer for the one before never shows, and a
// reload started later replaces one still on its way. Everything the user did (reveal, sent
// messages, a confirmation's answer) belongs to the customer it was done for and is dropped when
// another customer is shown.
import { useMutation, useQuery } from "@tanstack/react-query";
import { useLayoutEffect, useRef, useState } from "react";
import { fetchMe, type HumanConfirmation } from "../../shared/gateway";
import type { CustomerRecord } from "../../shared/customers";
import type { Translate } from "../../shared/i18n";
import {
  assistButtonsFrom,
  assistText,
  contractRequest,
  failureText,
  toShownMessage,
  type ContractKind,
  type ShownMessage,
} from "./chatRules";
import {
  chatQueryKeys,
  createContract,
  fetchAssistButtons,
  fetchNegotiationDetail,
  requestHumanConfirmation,
  respondHumanConfirmation,
  revealContact,
  sendNegotiationMessage,
  type AssistButton,
  type RevealedContact,
} from "./queries";

interface Session {
  customerId: string;
  /** The load the local additions below were made on top of. */
  loadedAt: number;
  revealed: boolean;
  revealBusy: boolean;
  contact: RevealedContact | null;
  revealError: string | null;
  /** A confirmation record the user's own request or answer returned, over the loaded one. */
  human: HumanConfirmation | null | undefined;
  humanBusy: boolean;
  error: string | null;
  sent: ShownMessage[];
  sending: boolean;
  sendingButton: string | null;
}

const fresh = (customerId: string, loadedAt = 0): Session => ({
  customerId,
  loadedAt,
  revealed: false,
  revealBusy: false,
  contact: null,
  revealError: null,
  human: undefined,
  humanBusy: false,
  error: null,
  sent: [],
  sending: false,
  sendingButton: null,
});

const once = { gcTime: 0, staleTime: 0 } as const;

export function useChat(customer: CustomerRecord | null, t: Translate) {
  const id = customer?.id ?? "";
  const buttons = useQuery({ queryKey: chatQueryKeys.assistButtons, queryFn: fetchAssistButtons, ...once });
  const me = useQuery({ queryKey: chatQueryKeys.me, queryFn: fetchMe, ...once });
  const detail = useQuery({
    queryKey: chatQueryKeys.negotiation(id),
    queryFn: () => fetchNegotiationDetail(id),
    enabled: id !== "",
    ...once,
  });

  const [session, setSession] = useState<Session>(() => fresh(id));
  // Answers to the user's actions check this before landing: a customer shown since then wins.
  const current = useRef(id);
  useLayoutEffect(() => {
    current.current = id;
  }, [id]);
  let state = session;
  if (session.customerId !== id) {
    state = fresh(id, detail.dataUpdatedAt);
    setSession(state);
  } else if (session.loadedAt !== detail.dataUpdatedAt) {
    // A fresh load holds what was sent and answered before it.
    state = { ...session, loadedAt: detail.dataUpdatedAt, sent: [], human: undefined };
    setSession(state);
  }
  const update = (forId: string, change: (s: Session) => Partial<Session>) => {
    if (current.current !== forId) return;
    setSession((s) => (s.customerId === forId ? { ...s, ...change(s) } : s));
  };

  const reveal = useMutation({ mutationFn: revealContact });
  const send = useMutation({
    mutationFn: ({ to, text }: { to: string; text: string }) => sendNegotiationMessage(to, text),
  });
  const contract = useMutation({ mutationFn: createContract });
  const askHuman = useMutation({ mutationFn: requestHumanConfirmation });
  const answerHuman = useMutation({
    mutationFn: ({ to, action }: { to: string; action: "confirm" | "decline" }) =>
      respondHumanConfirmation(to, action),
  });

  const loading = id !== "" && detail.isFetching;
  const loadError = !loading && detail.isError ? failureText(detail.error, t("chat_load_failed")) : null;
  const loaded = !loading && detail.data ? detail.data.messages.map(toShownMessage) : [];
  const messages = loadError ? [] : [...loaded, ...state.sent];
  const human = state.human !== undefined ? state.human : (detail.data?.humanConfirmation ?? null);

  const confirmReveal = () => {
    if (!id || state.revealBusy) return;
    const forId = id;
    update(forId, () => ({ revealBusy: true, revealError: null }));
    reveal.mutate(forId, {
      onSuccess: (card) => update(forId, () => ({ contact: card, revealed: true })),
      onError: (failure) =>
        update(forId, () => ({ revealError: failureText(failure, t("chat_reveal_failed")) })),
      onSettled: () => update(forId, () => ({ revealBusy: false })),
    });
  };

  const sendAssist = (button: AssistButton) => {
    const text = assistText(button, t).trim();
    if (!id || text === "" || state.sending || !state.revealed) return;
    const forId = id;
    update(forId, () => ({ sending: true, sendingButton: button.id, error: null }));
    send.mutate(
      { to: forId, text },
      {
        onSuccess: (message) => update(forId, (s) => ({ sent: [...s.sent, toShownMessage(message)] })),
        onError: (failure) => update(forId, () => ({ error: failureText(failure, t("chat_send_failed")) })),
        onSettled: () => update(forId, () => ({ sending: false, sendingButton: null })),
      },
    );
  };

  const startContract = (kind: ContractKind) => {
    if (!customer || state.sending) return;
    const forId = id;
    update(forId, () => ({ sending: true, error: null }));
    contract.mutate(contractRequest(customer, kind, t), {
      // The service adds the contract to the conversation, so it is read again.
      onSuccess: () => {
        if (current.current === forId) void detail.refetch();
      },
      onError: (failure) => update(forId, () => ({ error: failureText(failure, t("chat_contract_failed")) })),
      onSettled: () => update(forId, () => ({ sending: false })),
    });
  };

  const requestHuman = () => {
    if (!id || state.humanBusy) return;
    const forId = id;
    update(forId, () => ({ humanBusy: true, error: null }));
    askHuman.mutate(forId, {
      onSuccess: (record) => update(forId, () => ({ human: record })),
      onError: (failure) =>
        update(forId, () => ({ error: failureText(failure, t("chat_human_confirm_request_failed")) })),
      onSettled: () => update(forId, () => ({ humanBusy: false })),
    });
  };

  const respondHuman = (action: "confirm" | "decline") => {
    if (!id || state.humanBusy) return;
    const forId = id;
    update(forId, () => ({ humanBusy: true, error: null }));
    answerHuman.mutate(
      { to: forId, action },
      {
        onSuccess: (record) => update(forId, () => ({ human: record })),
        onError: (failure) =>
          update(forId, () => ({ error: failureText(failure, t("chat_human_confirm_respond_failed")) })),
        onSettled: () => update(forId, () => ({ humanBusy: false })),
      },
    );
  };

  return {
    loading,
    messages,
    error: loading ? null : (state.error ?? loadError),
    human,
    userId: me.data?.id,
    assistButtons: assistButtonsFrom(buttons.data),
    revealed: state.revealed,
    revealBusy: state.revealBusy,
    contact: state.contact,
    revealError: state.revealError,
    sending: state.sending,
    sendingButton: state.sendingButton,
    humanBusy: state.humanBusy,
    confirmReveal,
    sendAssist,
    startContract,
    requestHuman,
    respondHuman,
  };
}
