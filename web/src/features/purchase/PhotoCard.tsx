// The photo card above the form: a product picture is recognised into a requirement line and
// matched against the market's products, and the line can be written back into the form.
import { useMutation } from "@tanstack/react-query";
import { ImagePlus, LoaderCircle } from "lucide-react";
import { useRef, useState, type DragEvent } from "react";
import { matchImage, needsSignIn, type ImageMatchAnswer } from "../../shared/gateway";
import type { Translate } from "../../shared/i18n";
import {
  dataAddressParts,
  failureText,
  photoExtraText,
  photoMatchLine,
  photoProblem,
  SHOWN_PHOTO_MATCHES,
  type PurchaseForm,
} from "./purchaseRules";

export interface PhotoCardProps {
  form: PurchaseForm;
  t: Translate;
  onFillBack(recognised: string): void;
  /** Opens the sign-in dialog when a guest's match needs an account. */
  onRequireSignIn(): void;
}

interface Photo {
  preview: string;
  base64: string;
  mimeType: string;
}

function readAsDataAddress(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result ?? ""));
    reader.onerror = () => reject(reader.error ?? new Error("read failed"));
    reader.readAsDataURL(file);
  });
}

export function PhotoCard({ form, t, onFillBack, onRequireSignIn }: PhotoCardProps) {
  const [photo, setPhoto] = useState<Photo | null>(null);
  const [result, setResult] = useState<ImageMatchAnswer | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [dragOver, setDragOver] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);
  // A new picture or a clear makes any match still under way for the old one stale.
  const generation = useRef(0);
  const matching = useMutation({ mutationFn: matchImage });
  const busy = matching.isPending;

  const take = async (file: File) => {
    const problem = photoProblem(file);
    if (problem) {
      setError(t(problem));
      return;
    }
    setError(null);
    setResult(null);
    const mine = ++generation.current;
    try {
      const address = await readAsDataAddress(file);
      if (generation.current !== mine) return;
      setPhoto({ preview: address, ...dataAddressParts(address) });
    } catch (failure) {
      if (generation.current === mine) setError(failureText(failure, t("pr_img_recog_failed")));
    }
  };

  const match = () => {
    if (!photo) return;
    const mine = generation.current;
    setError(null);
    matching.mutate(
      {
        imageB64: photo.base64,
        mimeType: photo.mimeType,
        extraText: photoExtraText(form) ?? undefined,
        quantity: form.quantity,
        topK: 10,
      },
      {
        onSuccess: (answer) => {
          if (generation.current === mine) setResult(answer);
        },
        onError: (failure) => {
          if (generation.current !== mine) return;
          // A guest was never signed in, so "session expired" would be wrong: offer sign-in.
          if (needsSignIn(failure)) return onRequireSignIn();
          setError(failureText(failure, t("pr_img_recog_failed")));
        },
      },
    );
  };

  const clear = () => {
    generation.current += 1;
    setPhoto(null);
    setResult(null);
    setError(null);
  };

  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    setDragOver(false);
    const file = e.dataTransfer.files[0];
    if (file) void take(file);
  };

  const recognised = result?.recognized_text ?? "";
  const matches = result?.matches ?? [];

  return (
    <section className="pr-card pr-photo" aria-label={t("pr_photo_title")}>
      <h2 className="pr-card__title">{t("pr_photo_title")}</h2>
      <div
        className={`pr-photo__zone${dragOver ? " pr-photo__zone--over" : ""}`}
        data-testid="photo-dropzone"
        role="button"
        tabIndex={0}
        aria-disabled={busy}
        onClick={() => {
          if (!busy) chooser.current?.click();
        }}
        onKeyDown={(e) => {
          if ((e.key === "Enter" || e.key === " ") && !busy) {
            e.preventDefault();
            chooser.current?.click();
          }
        }}
        onDragOver={(e) => {
          e.preventDefault();
          setDragOver(true);
        }}
        onDragLeave={() => setDragOver(false)}
        onDrop={onDrop}
      >
        {photo ? (
          <img className="pr-photo__preview" src={photo.preview} alt={t("pr_img_alt")} />
        ) : (
          <>
            <ImagePlus size={22} aria-hidden />
            <span>{t("pr_photo_dropzone")}</span>
            <small className="pr-muted">{t("pr_photo_model_hint")}</small>
          </>
        )}
      </div>
      <input
        ref={chooser}
        type="file"
        hidden
        data-testid="photo-input"
        accept="image/jpeg,image/png,image/webp"
        onChange={(e) => {
          const file = e.target.files?.[0];
          // Reset, so picking the same file again still reports a change.
          e.target.value = "";
          if (file) void take(file);
        }}
      />
      {error && (
        <p className="pr-photo__error" role="alert">
          {error}
        </p>
      )}
      {photo && (
        <div className="pr-photo__actions">
          <button type="button" className="pr-button pr-button--primary" disabled={busy} onClick={match}>
            {busy ? (
              <>
                <LoaderCircle size={14} className="pr-spin" aria-hidden /> {t("pr_photo_matching")}
              </>
            ) : (
              t("pr_photo_match_btn")
            )}
          </button>
          <button type="button" className="pr-button" disabled={busy} onClick={clear}>
            {t("pr_photo_clear")}
          </button>
        </div>
      )}
      {result && (
        <div className="pr-photo__result" data-testid="photo-result">
          <p>
            {t("pr_photo_recognized_label")} <span className="pr-badge">{t("src_from_image")}</span>
          </p>
          <p className="pr-photo__recognised">{recognised}</p>
          <button type="button" className="pr-button" onClick={() => onFillBack(recognised)}>
            {t("pr_photo_fill_back")}
          </button>
          {matches.length > 0 && (
            <>
              <p>{t("pr_photo_matches", { n: result.total ?? matches.length })}</p>
              <ul className="pr-photo__matches">
                {matches.slice(0, SHOWN_PHOTO_MATCHES).map((m) => (
                  <li key={String(m.product_id)}>{photoMatchLine(m)}</li>
                ))}
              </ul>
              <p className="pr-muted">{t("pr_photo_matches_hint")}</p>
            </>
          )}
        </div>
      )}
    </section>
  );
}
