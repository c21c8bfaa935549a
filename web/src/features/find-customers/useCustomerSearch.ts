// The search's life: phase, error, last result and the device's history. Only the answer to the
// latest search is taken, and none once the view has gone (the mutation's per-call callbacks).
import { useMutation } from "@tanstack/react-query";
import { useCallback, useState } from "react";
import type { Translate } from "../../shared/i18n";
import {
  clearStoredHistory,
  readHistory,
  searchableQuery,
  storeHistory,
  withQuery,
} from "./findCustomersRules";
import { searchCustomers, type CustomerSearchAnswer } from "./queries";

export type SearchPhase = "idle" | "searching" | "done" | "error";

export interface SearchState {
  phase: SearchPhase;
  error: string | null;
  result: CustomerSearchAnswer | null;
}

const START: SearchState = { phase: "idle", error: null, result: null };

export function useCustomerSearch(t: Translate) {
  const [state, setState] = useState<SearchState>(START);
  const [history, setHistory] = useState<string[]>(readHistory);
  const search = useMutation({ mutationFn: (query: string) => searchCustomers(query) });
  const { mutate } = search;

  const run = useCallback(
    (text: string) => {
      const query = searchableQuery(text);
      if (query === null) {
        setState({ phase: "error", error: t("find_customers_error_empty"), result: null });
        return;
      }
      setState({ phase: "searching", error: null, result: null });
      mutate(query, {
        onSuccess: (answer) => {
          const nothing = !answer?.total && !(answer?.items && answer.items.length > 0);
          if (nothing) {
            setState({ phase: "error", error: t("find_customers_empty"), result: null });
            return;
          }
          setHistory((previous) => {
            const next = withQuery(previous, query);
            storeHistory(next);
            return next;
          });
          setState({ phase: "done", error: null, result: answer });
        },
        onError: (error) => {
          const text = error instanceof Error ? error.message : "";
          setState({ phase: "error", error: text || t("find_customers_error_network"), result: null });
        },
      });
    },
    [mutate, t],
  );

  const clearHistory = useCallback(() => {
    setHistory([]);
    clearStoredHistory();
  }, []);

  return { state, history, run, clearHistory };
}
