// The three answers the categories view is built from, asked for together each time the view
// opens with a signed-in user. They are dropped with the view (nothing is kept for the next
// visit), so an answer arriving after the user has left never shows anywhere.
import { useMemo } from "react";
import { useQueries } from "@tanstack/react-query";
import { fetchMyDeals, fetchNegotiationBoard, type MyDeals } from "../../../shared/gateway";
import { categoryQueryKeys, fetchCustomerTypes } from "../queries";
import { aggregateCategories, type Categories } from "./categoryRules";

export interface CategoriesServices {
  fetchCustomerTypes: typeof fetchCustomerTypes;
  fetchNegotiationBoard: typeof fetchNegotiationBoard;
  fetchMyDeals: typeof fetchMyDeals;
}

const GATEWAY: CategoriesServices = { fetchCustomerTypes, fetchNegotiationBoard, fetchMyDeals };

export type CategoriesData =
  | { status: "loading" }
  | { status: "error"; message: string }
  | { status: "ready"; categories: Categories; deals: MyDeals | null };

const once = { gcTime: 0, staleTime: 0 } as const;

export function useCategoriesData(signedIn: boolean, services: CategoriesServices = GATEWAY): CategoriesData {
  const [types, board, deals] = useQueries({
    queries: [
      {
        queryKey: categoryQueryKeys.types,
        queryFn: () => services.fetchCustomerTypes(),
        enabled: signedIn,
        ...once,
      },
      {
        queryKey: categoryQueryKeys.board,
        queryFn: () => services.fetchNegotiationBoard(),
        enabled: signedIn,
        ...once,
      },
      // The deals strip is extra: without it the view still stands.
      {
        queryKey: categoryQueryKeys.deals,
        queryFn: () => services.fetchMyDeals(),
        enabled: signedIn,
        ...once,
      },
    ],
  });
  const failure = types.error ?? board.error;
  const dealsAnswer = deals.isError ? null : deals.data;
  const categories = useMemo(
    () => (types.data && board.data ? aggregateCategories(types.data, board.data.nodes) : null),
    [types.data, board.data],
  );
  if (failure)
    return { status: "error", message: failure instanceof Error ? failure.message : String(failure) };
  // The strip would pop in under the cards, so the view waits for the third answer too.
  if (!categories || deals.isPending) return { status: "loading" };
  return { status: "ready", categories, deals: dealsAnswer ?? null };
}
