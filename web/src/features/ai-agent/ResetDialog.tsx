// Asks before the form goes back to the defaults; a click outside the dialog is a "no".
import { TriangleAlert } from "lucide-react";
import { useId } from "react";
import type { Translate } from "../../shared/i18n";

export interface ResetDialogProps {
  t: Translate;
  onCancel(): void;
  onConfirm(): void;
}

export function ResetDialog({ t, onCancel, onConfirm }: ResetDialogProps) {
  const titleId = useId();
  return (
    <div
      className="ag-overlay"
      data-testid="ai-agent-reset-overlay"
      onClick={(e) => {
        if (e.target === e.currentTarget) onCancel();
      }}
    >
      <div className="ag-dialog" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <TriangleAlert size={28} aria-hidden className="ag-dialog__icon" />
        <h3 id={titleId}>{t("agent_confirm_reset")}</h3>
        <p className="ag-muted">{t("agent_confirm_reset_desc")}</p>
        <div className="ag-actions">
          <button type="button" className="ag-secondary" onClick={onCancel}>
            {t("cancel")}
          </button>
          <button type="button" className="ag-danger" onClick={onConfirm}>
            {t("agent_confirm_reset_btn")}
          </button>
        </div>
      </div>
    </div>
  );
}
