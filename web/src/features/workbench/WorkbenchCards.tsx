// The workbench's cards: a quote waiting for the seller (with its revise form), any other quote,
// and a deal result.
import { Loader2 } from "lucide-react";
import { useState, type FormEvent } from "react";
import type { Translate, TranslationKey } from "../../shared/i18n";
import type { DealResult, QuoteRevision, SellerQuote } from "./queries";
import {
  amountRangeLabel,
  canConfirmDeal,
  dealStatusTag,
  hashCut,
  MAX_VALIDITY_HOURS,
  orDash,
  withUnit,
  quoteTag,
  ratingLabel,
  revisionFields,
  validRevision,
  type RevisionFields,
} from "./workbenchRules";

const price = (quote: SellerQuote) => `${quote.currency ?? ""} ${orDash(quote.unit_price)}`.trim();

interface PendingQuoteCardProps {
  quote: SellerQuote;
  t: Translate;
  reviseOpen: boolean;
  confirming: boolean;
  revising: boolean;
  busy: boolean;
  onConfirm(): void;
  onToggleRevise(): void;
  onRevise(revision: QuoteRevision): void;
}

export function PendingQuoteCard(props: PendingQuoteCardProps) {
  const { quote, t, reviseOpen, confirming, revising, busy } = props;
  return (
    <article className="wb-card" data-testid="wb-quote" data-quote-id={quote.quote_id}>
      <div className="wb-card__head">
        <span className="wb-price">{price(quote)}</span>
        <span className="wb-tag wb-tag--agent">{t("wb_ai_quoted")}</span>
      </div>
      <div className="wb-card__title">{quote.product_title}</div>
      {quote.inquiry_text ? <p className="wb-card__text">{quote.inquiry_text}</p> : null}
      <div className="wb-card__line">
        {t("wb_moq_short")} {orDash(quote.moq)} · {t("wb_lead_short")}{" "}
        {withUnit(orDash(quote.lead_time_days), t("wb_days"))} · {t("wb_valid_short")}{" "}
        {orDash(quote.validity_hours)}h
      </div>
      <div className="wb-actions">
        <button
          type="button"
          className="wb-button wb-button--primary"
          onClick={props.onConfirm}
          disabled={busy}
        >
          {confirming ? <Loader2 size={14} className="wb-spin" aria-hidden /> : null}
          {t("wb_confirm")}
        </button>
        <button type="button" className="wb-button" onClick={props.onToggleRevise} aria-expanded={reviseOpen}>
          {t("wb_revise")}
        </button>
      </div>
      {reviseOpen ? (
        <ReviseForm
          quote={quote}
          t={t}
          running={revising}
          busy={busy}
          onSave={props.onRevise}
          onCancel={props.onToggleRevise}
        />
      ) : null}
    </article>
  );
}

interface ReviseFormProps {
  quote: SellerQuote;
  t: Translate;
  running: boolean;
  busy: boolean;
  onSave(revision: QuoteRevision): void;
  onCancel(): void;
}

const FIELDS: readonly { name: keyof RevisionFields; label: TranslationKey; optional: boolean }[] = [
  { name: "unitPrice", label: "wb_unit_price", optional: false },
  { name: "moq", label: "wb_moq", optional: true },
  { name: "leadTimeDays", label: "wb_lead_time", optional: true },
  { name: "validityHours", label: "wb_validity_hours", optional: true },
];

function ReviseForm({ quote, t, running, busy, onSave, onCancel }: ReviseFormProps) {
  const [fields, setFields] = useState<RevisionFields>(() => revisionFields(quote));
  const [invalid, setInvalid] = useState(false);

  const save = (event: FormEvent) => {
    event.preventDefault();
    const revision = validRevision(fields);
    setInvalid(revision === null);
    if (revision) onSave(revision);
  };

  return (
    <form className="wb-revise" onSubmit={save} noValidate data-testid="wb-revise">
      <div className="wb-revise__grid">
        {FIELDS.map(({ name, label, optional }) => (
          <label key={name} className="wb-field">
            <span>
              {t(label)}
              {name === "validityHours" ? ` ≤ ${MAX_VALIDITY_HOURS}` : ""}
            </span>
            <input
              type="number"
              inputMode="decimal"
              value={fields[name]}
              placeholder={optional ? "—" : undefined}
              onChange={(e) => setFields((f) => ({ ...f, [name]: e.target.value }))}
            />
          </label>
        ))}
      </div>
      {invalid ? (
        <p className="wb-revise__error" role="alert">
          {t("wb_err")}
        </p>
      ) : null}
      <div className="wb-actions">
        <button type="submit" className="wb-button wb-button--primary" disabled={busy}>
          {running ? <Loader2 size={14} className="wb-spin" aria-hidden /> : null}
          {t("wb_revise_save")}
        </button>
        <button type="button" className="wb-button" onClick={onCancel}>
          {t("wb_revise_cancel")}
        </button>
      </div>
    </form>
  );
}

export function OtherQuoteCard({ quote, t }: { quote: SellerQuote; t: Translate }) {
  const tag = quoteTag(quote);
  const revisions = quote.revision_count ?? 0;
  return (
    <article className="wb-card wb-card--dim" data-testid="wb-quote" data-quote-id={quote.quote_id}>
      <div className="wb-card__head">
        <span className="wb-price">{price(quote)}</span>
        <span className={`wb-tag wb-tag--${tag.style}`}>{t(tag.key)}</span>
      </div>
      <div className="wb-card__title">{quote.product_title}</div>
      <div className="wb-card__line">
        {revisions > 0 ? `${t("wb_revised_times", { n: revisions })} · ` : ""}
        {t("wb_valid_short")} {orDash(quote.validity_hours)}h
        {quote.ai_model_used ? ` · ${quote.ai_model_used}` : ""}
      </div>
    </article>
  );
}

interface DealCardProps {
  result: DealResult;
  t: Translate;
  running: boolean;
  busy: boolean;
  onConfirm(): void;
}

export function DealCard({ result, t, running, busy, onConfirm }: DealCardProps) {
  const tag = dealStatusTag(result.status);
  return (
    <article className="wb-card" data-testid="wb-deal" data-deal-id={result.id}>
      <div className="wb-card__head">
        <span className="wb-price">{amountRangeLabel(result.deal_amount_range)}</span>
        <span className={`wb-tag wb-tag--${tag.style}`}>{t(tag.key)}</span>
      </div>
      <div className="wb-card__line">
        #{orDash(result.negotiation_id)} · {t("wb_rating_short")} {ratingLabel(result.performance_rating)}
        {result.lead_time_days != null
          ? ` · ${t("wb_lead_short")} ${withUnit(result.lead_time_days, t("wb_days"))}`
          : ""}
        {result.evidence_hash ? (
          <>
            {" · "}
            <span className="wb-hash" title={result.evidence_hash}>
              SHA256 {hashCut(result.evidence_hash)}
            </span>
          </>
        ) : null}
      </div>
      {canConfirmDeal(result) ? (
        <div className="wb-actions">
          <button type="button" className="wb-button wb-button--primary" onClick={onConfirm} disabled={busy}>
            {running ? <Loader2 size={14} className="wb-spin" aria-hidden /> : null}
            {t("wb_deal_confirm")}
          </button>
        </div>
      ) : null}
    </article>
  );
}
