// The workbench's server state: both lists loaded together, and the three seller actions. Any
// failure shows one banner text; the lists keep what they held. After a successful action both
// lists load again.
import { useMutation, useQuery } from "@tanstack/react-query";
import { useCallback, useState } from "react";
import {
  confirmDealResult,
  confirmQuote,
  fetchMyDealResults,
  fetchMyQuotes,
  reviseQuote,
  type DealResult,
  type QuoteRevision,
  type SellerQuote,
} from "./queries";

export interface WorkbenchLists {
  quotes: SellerQuote[];
  results: DealResult[];
}

const LISTS_KEY = ["workbench", "lists"] as const;

async function loadLists(): Promise<WorkbenchLists> {
  const [quotes, results] = await Promise.all([fetchMyQuotes(), fetchMyDealResults()]);
  return { quotes: quotes?.quotes ?? [], results: results?.results ?? [] };
}

type Action =
  | { kind: "confirm-quote"; id: string | number }
  | { kind: "revise-quote"; id: string | number; revision: QuoteRevision }
  | { kind: "confirm-deal"; id: string | number };

function perform(action: Action): Promise<void> {
  switch (action.kind) {
    case "confirm-quote":
      return confirmQuote(action.id);
    case "revise-quote":
      return reviseQuote(action.id, action.revision);
    case "confirm-deal":
      return confirmDealResult(action.id);
  }
}

/** Which action runs on which item; quotes and deal results have separate id spaces. */
export const runningKey = (kind: Action["kind"], id: string | number) => `${kind}:${id}`;

export function useWorkbench() {
  // The lists live with the view: a later visit starts from its own first load.
  const lists = useQuery({ queryKey: LISTS_KEY, queryFn: loadLists, gcTime: 0 });
  const [actionFailed, setActionFailed] = useState(false);
  const [success, setSuccess] = useState<"wb_confirm_ok" | "wb_revise_ok" | null>(null);
  const [running, setRunning] = useState<string | null>(null);
  const action = useMutation({ mutationFn: perform });
  const { refetch } = lists;
  const { mutate } = action;

  const reload = useCallback(() => {
    setActionFailed(false);
    void refetch();
  }, [refetch]);

  const act = useCallback(
    (next: Action, onDone?: () => void) => {
      setRunning(runningKey(next.kind, next.id));
      mutate(next, {
        onSuccess: () => {
          onDone?.();
          setSuccess(next.kind === "revise-quote" ? "wb_revise_ok" : "wb_confirm_ok");
          reload();
        },
        onError: () => setActionFailed(true),
        onSettled: () => setRunning(null),
      });
    },
    [mutate, reload],
  );

  const loading = lists.isFetching;
  return {
    quotes: lists.data?.quotes ?? [],
    results: lists.data?.results ?? [],
    loading,
    /** Whether the first load has ended; until then no list reads as empty. */
    loaded: lists.isFetched,
    failed: actionFailed || (lists.isError && !loading),
    success,
    clearSuccess: () => setSuccess(null),
    running,
    reload,
    confirmQuote: (id: string | number) => act({ kind: "confirm-quote", id }),
    reviseQuote: (id: string | number, revision: QuoteRevision, onDone: () => void) =>
      act({ kind: "revise-quote", id, revision }, onDone),
    confirmDeal: (id: string | number) => act({ kind: "confirm-deal", id }),
  };
}
