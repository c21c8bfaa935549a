// Rating a negotiation that ended. The panel's words are fixed Chinese texts, not dictionary
// entries, so they read the same whatever the interface language.
import { useMutation } from "@tanstack/react-query";
import { TriangleAlert } from "lucide-react";
import { useState } from "react";
import { rateNegotiation } from "./queries";

export const COMMENT_MAX = 500;

export const RATING_TEXTS = {
  title: "给这次 AI 谈判评分",
  placeholder: "想说的话（可选，将用于训练更好的谈判模型）",
  submit: "提交 AI 评分",
  submitting: "提交中…",
  chooseStars: "请先选择 1-5 星",
  failed: "评分失败，请检查网络",
  rated: (stars: number) => `✓ 已评分（${stars} 星）`,
};

export function RatingPanel({ negotiationId }: { negotiationId: number }) {
  const [score, setScore] = useState(0);
  const [comment, setComment] = useState("");
  const [error, setError] = useState<string | null>(null);
  const rating = useMutation({
    mutationFn: () => rateNegotiation(negotiationId, score, comment.trim() === "" ? null : comment.trim()),
    onError: (failure) =>
      setError(failure instanceof Error && failure.message ? failure.message : RATING_TEXTS.failed),
  });

  if (rating.isSuccess) {
    return (
      <p className="ag-rating ag-rating--done" data-rating-done="">
        {RATING_TEXTS.rated(score)}
      </p>
    );
  }

  const busy = rating.isPending;
  const submit = () => {
    if (score === 0) {
      setError(RATING_TEXTS.chooseStars);
      return;
    }
    setError(null);
    rating.mutate();
  };

  return (
    // Presses inside the panel belong to it, not to the negotiation it sits in.
    <div className="ag-rating" data-rating-for={negotiationId} onClick={(e) => e.stopPropagation()}>
      <p className="ag-rating__title">{RATING_TEXTS.title}</p>
      <div className="ag-stars" role="group" aria-label={RATING_TEXTS.title}>
        {[1, 2, 3, 4, 5].map((n) => (
          <button
            key={n}
            type="button"
            className={`ag-star${n <= score ? " ag-star--on" : ""}`}
            aria-label={`${n}`}
            aria-pressed={n <= score}
            disabled={busy}
            onClick={() => {
              setScore(n);
              setError(null);
            }}
          >
            {n <= score ? "★" : "☆"}
          </button>
        ))}
      </div>
      <textarea
        className="ag-rating__comment"
        maxLength={COMMENT_MAX}
        rows={2}
        value={comment}
        placeholder={RATING_TEXTS.placeholder}
        disabled={busy}
        onChange={(e) => setComment(e.currentTarget.value.slice(0, COMMENT_MAX))}
      />
      {error && (
        <p className="ag-rating__error" role="alert">
          <TriangleAlert size={14} aria-hidden /> {error}
        </p>
      )}
      <button type="button" className="ag-primary ag-rating__submit" disabled={busy} onClick={submit}>
        {busy ? RATING_TEXTS.submitting : RATING_TEXTS.submit}
      </button>
    </div>
  );
}
