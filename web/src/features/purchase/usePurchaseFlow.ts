// The purchase view's life from publish to report: the two broadcasts, the polling, the quote
// list, the lock action and the once-per-view usage event. Each broadcast starts a new run; an
// answer belonging to an older run, or arriving after the view has gone, is dropped.
import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import { reportInputRequirement } from "../../shared/gateway";
import type { Translate } from "../../shared/i18n";
import { startReportPolling } from "./polling";
import {
  broadcastAccepted,
  broadcastFailureText,
  failureText,
  formProblem,
  GUEST_TTL_SECONDS,
  requestLine,
  SIGNED_IN_TTL_SECONDS,
  type PurchaseForm,
  type Suggestion,
} from "./purchaseRules";
import {
  broadcastAnonymousInquiry,
  broadcastInquiry,
  fetchInquiry,
  fetchInquiryReport,
  fetchPublicInquiryReport,
  startMatch,
  type BroadcastAnswer,
  type InquiryReport,
} from "./queries";

export type Phase = "idle" | "broadcasting" | "quoting" | "done" | "error";
export type InquiryDetail = Awaited<ReturnType<typeof fetchInquiry>>;

export interface FlowState {
  phase: Phase;
  error: string | null;
  suggestions: Suggestion[];
  /** The last request as it was sent, shown back when it fails. */
  echo: string | null;
  answer: BroadcastAnswer | null;
  report: InquiryReport | null;
  detail: InquiryDetail | null;
  lockResult: string | null;
}

const START: FlowState = {
  phase: "idle",
  error: null,
  suggestions: [],
  echo: null,
  answer: null,
  report: null,
  detail: null,
  lockResult: null,
};

type Target = { guest: false; inquiryId: string | number } | { guest: true; token: string };

export function usePurchaseFlow(form: PurchaseForm, t: Translate) {
  const client = useQueryClient();
  const [state, setState] = useState<FlowState>(START);
  // Once a guest inquiry has been accepted the view stays a guest's: the report offers sign-in.
  const [guestToken, setGuestToken] = useState<string | null>(null);
  const lastGuestRequest = useRef<string | null>(null);
  const funnelSent = useRef(false);
  const run = useRef(0);
  const stopPolling = useRef<(() => void) | null>(null);

  const endRun = useCallback(() => {
    run.current += 1;
    stopPolling.current?.();
    stopPolling.current = null;
    return run.current;
  }, []);

  useEffect(() => () => void endRun(), [endRun]);

  const publishing = useMutation({
    mutationFn: ({ line, quantity }: { line: string; quantity: number | null }) =>
      broadcastInquiry(line, quantity),
  });
  const guestBroadcasting = useMutation({ mutationFn: (text: string) => broadcastAnonymousInquiry(text) });
  const locking = useMutation({
    mutationFn: ({ line, quantity }: { line: string; quantity: number | null }) => startMatch(line, quantity),
  });

  const poll = useCallback(
    (id: number, target: Target, ttlSeconds: number) => {
      const current = () => run.current === id;
      const fetchReport = () =>
        target.guest
          ? client.fetchQuery({
              queryKey: ["purchase", "public-report", target.token],
              queryFn: () => fetchPublicInquiryReport(target.token),
              staleTime: 0,
            })
          : client.fetchQuery({
              queryKey: ["purchase", "report", target.inquiryId],
              queryFn: () => fetchInquiryReport(target.inquiryId),
              staleTime: 0,
            });
      stopPolling.current = startReportPolling(ttlSeconds, {
        fetchReport,
        onReport: (report) => {
          if (current()) setState((s) => ({ ...s, report }));
        },
        onProgress: () => {
          if (!target.guest || funnelSent.current || !current()) return;
          funnelSent.current = true;
          void reportInputRequirement(lastGuestRequest.current ?? "");
        },
        onTimeout: () => {
          if (!current()) return;
          setState((s) => ({ ...s, phase: "error", error: t("pr_err_no_quotes_timeout") }));
        },
        onComplete: (report) => {
          if (!current()) return;
          if (target.guest) {
            setState((s) => ({ ...s, report, phase: "done" }));
            return;
          }
          // The quoting screen stays up while the quote list loads.
          client
            .fetchQuery({
              queryKey: ["purchase", "inquiry", target.inquiryId],
              queryFn: () => fetchInquiry(target.inquiryId),
              staleTime: 0,
            })
            .catch(() => null)
            .then((detail) => {
              if (current()) setState((s) => ({ ...s, report, detail, phase: "done" }));
            });
        },
      });
    },
    [client, t],
  );

  const begin = (echo: string) => {
    const id = endRun();
    setState((s) => ({
      ...s,
      phase: "broadcasting",
      echo,
      error: null,
      report: null,
      detail: null,
      lockResult: null,
      suggestions: [],
    }));
    return id;
  };

  const refuse = (id: number, answer: BroadcastAnswer) => {
    if (run.current !== id) return;
    setState((s) => ({
      ...s,
      phase: "error",
      error: broadcastFailureText(answer, t),
      suggestions: answer.suggestions ?? [],
    }));
  };

  const fail = (id: number, failure: unknown) => {
    if (run.current !== id) return;
    setState((s) => ({ ...s, phase: "error", error: failureText(failure, t("pr_err_broadcast")) }));
  };

  const accept = (id: number, answer: BroadcastAnswer) => {
    if (run.current !== id) return false;
    setState((s) => ({ ...s, answer, phase: "quoting" }));
    return true;
  };

  const publish = () => {
    const problem = formProblem(form);
    if (problem) {
      endRun();
      setState((s) => ({ ...s, phase: "error", error: t(problem) }));
      return;
    }
    const line = requestLine(form, t);
    const id = begin(line);
    publishing.mutate(
      { line, quantity: form.quantity },
      {
        onSuccess: (answer) => {
          if (!broadcastAccepted(answer, false)) return refuse(id, answer);
          if (!accept(id, answer)) return;
          const inquiryId = answer.inquiry_id as string | number;
          poll(id, { guest: false, inquiryId }, answer.quote_ttl_seconds ?? SIGNED_IN_TTL_SECONDS);
        },
        onError: (failure) => fail(id, failure),
      },
    );
  };

  const broadcastAsGuest = (text: string) => {
    lastGuestRequest.current = text;
    const id = begin(text);
    guestBroadcasting.mutate(text, {
      onSuccess: (answer) => {
        if (!broadcastAccepted(answer, true)) return refuse(id, answer);
        if (!accept(id, answer)) return;
        const token = answer.access_token as string;
        setGuestToken(token);
        poll(id, { guest: true, token }, answer.quote_ttl_seconds ?? GUEST_TTL_SECONDS);
      },
      onError: (failure) => fail(id, failure),
    });
  };

  const retry = () => {
    if (lastGuestRequest.current !== null) broadcastAsGuest(lastGuestRequest.current);
    else publish();
  };

  const lock = () => {
    setState((s) => ({ ...s, lockResult: null }));
    locking.mutate(
      { line: requestLine(form, t), quantity: form.quantity },
      {
        onSuccess: (board) =>
          setState((s) => ({ ...s, lockResult: t("pr_lock_ok", { n: board.nodes.length }) })),
        onError: (failure) => {
          const text = failureText(failure, "");
          const line = text ? t("pr_lock_failed_msg", { msg: text }) : t("pr_lock_failed");
          setState((s) => ({ ...s, lockResult: line }));
        },
      },
    );
  };

  return {
    state,
    guestToken,
    publish,
    broadcastAsGuest,
    retry,
    lock,
    locking: locking.isPending,
  };
}
