// Loading and polling go through one query client: each answer lands only with the views still
// asking for it under the same key, so a late answer for a view that has gone, or for an older
// key, never reaches the screen.
import { QueryClient } from "@tanstack/react-query";

/**
 * Gateway failures already carry the text a view shows, so nothing is retried behind the user's
 * back, and nothing reloads on focus or reconnect: each view says when it asks again.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        retry: false,
        refetchOnWindowFocus: false,
        refetchOnReconnect: false,
      },
      mutations: { retry: false },
    },
  });
}
