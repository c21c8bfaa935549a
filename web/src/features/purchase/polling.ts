// Watching an inquiry's market report until it is worth showing. The interval is fixed from the
// start and does not wait for the previous request, so a slow gateway can have two polls in
// flight; whichever of them completes the report first wins and the other is dropped.
import { judgeReport, POLL_INTERVAL_MS } from "./purchaseRules";
import type { InquiryReport } from "./queries";

export interface ReportPollingHandlers {
  fetchReport(): Promise<InquiryReport>;
  /** Every report that arrives while polling runs. */
  onReport(report: InquiryReport): void;
  /** The poll on which the inquiry first priced, completed or closed. */
  onProgress(): void;
  /** Polling is over and the report is to be shown; called at most once. */
  onComplete(report: InquiryReport): void;
  /** The deadline passed without a single quote; called at most once. */
  onTimeout(): void;
  now?: () => number;
}

/** Starts polling; the returned function stops it, and answers arriving after that are dropped. */
export function startReportPolling(ttlSeconds: number, handlers: ReportPollingHandlers): () => void {
  const now = handlers.now ?? Date.now;
  const startedAt = now();
  let over = false;
  const stop = () => {
    over = true;
    clearInterval(timer);
  };

  const tick = async () => {
    let report: InquiryReport;
    try {
      report = await handlers.fetchReport();
    } catch {
      // A missed poll is retried by the next tick; the deadline still bounds the wait.
      return;
    }
    if (over) return;
    handlers.onReport(report);
    const verdict = judgeReport(report, now() - startedAt, ttlSeconds);
    if (verdict.progressed) handlers.onProgress();
    if (verdict.outcome === "wait") return;
    stop();
    if (verdict.outcome === "timeout") handlers.onTimeout();
    else handlers.onComplete(report);
  };

  const timer = setInterval(() => void tick(), POLL_INTERVAL_MS);
  return stop;
}
