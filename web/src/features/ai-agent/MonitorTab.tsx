// The monitor tab: four counters over the negotiations and their list, asked for afresh each time
// the tab is shown and on "Refresh". A failed load shows an empty list.
import { useQuery } from "@tanstack/react-query";
import { RefreshCw } from "lucide-react";
import { useEffect } from "react";
import type { Translate, TranslationKey } from "../../shared/i18n";
import {
  matchLine,
  monitorCounts,
  nodeTone,
  ratingNegotiationId,
  roundLine,
  type MonitorCounts,
} from "./agentRules";
import { agentKeys, fetchNegotiationBoard } from "./queries";
import { RatingPanel } from "./RatingPanel";

const COUNTERS: readonly { field: keyof MonitorCounts; key: TranslationKey; color: string }[] = [
  { field: "active", key: "agent_stat_active", color: "#f24b27" },
  { field: "revealed", key: "agent_stat_revealed", color: "#D4AF37" },
  { field: "completed", key: "agent_stat_completed", color: "#22c55e" },
  { field: "terminated", key: "agent_stat_terminated", color: "#6b7280" },
];

export function MonitorTab({ t }: { t: Translate }) {
  const board = useQuery({
    queryKey: agentKeys.board,
    queryFn: fetchNegotiationBoard,
    staleTime: 0,
    gcTime: 0,
  });
  const failure = board.error;
  useEffect(() => {
    if (failure) console.warn("[ai-agent] negotiation list failed:", failure);
  }, [failure]);

  const nodes = board.isError ? [] : (board.data?.nodes ?? []);
  const counts = monitorCounts(nodes);
  const loading = board.isFetching;

  return (
    <div className="ag-monitor" data-testid="ai-agent-monitor">
      <div className="ag-counters">
        {COUNTERS.map(({ field, key, color }) => (
          <div key={field} className="ag-card ag-counter" data-counter={field} style={{ color }}>
            <span className="ag-counter__value">{counts[field]}</span>
            <span className="ag-counter__label">{t(key)}</span>
          </div>
        ))}
      </div>
      <section className="ag-card ag-list">
        <header className="ag-list__head">
          <h3>{t("agent_negotiation_list")}</h3>
          <button
            type="button"
            className="ag-secondary"
            disabled={loading}
            onClick={() => void board.refetch()}
          >
            <RefreshCw size={14} aria-hidden /> {t(loading ? "loading" : "agent_refresh")}
          </button>
        </header>
        {nodes.length === 0 ? (
          <p className="ag-muted ag-list__empty">{t(loading ? "loading" : "agent_no_negotiations")}</p>
        ) : (
          <ul className="ag-nodes">
            {nodes.map((node, i) => {
              const ratingId = node.stage === "terminated" ? ratingNegotiationId(node.id) : null;
              const round = roundLine(node, t("agent_round"));
              const match = matchLine(node, t("agent_match"));
              return (
                <li
                  key={String(node.id ?? `#${i}`)}
                  className={`ag-node ag-node--${nodeTone(node.stage)}`}
                  data-node={String(node.id ?? "")}
                >
                  <div className="ag-node__head">
                    <span className="ag-node__id">{String(node.id ?? "")}</span>
                    <span className="ag-node__stage">{node.stage}</span>
                  </div>
                  {(round || match) && (
                    <div className="ag-node__meta">
                      {round && <span>{round}</span>}
                      {match && <span>{match}</span>}
                    </div>
                  )}
                  {ratingId !== null && <RatingPanel negotiationId={ratingId} />}
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </div>
  );
}
