import { Camera, FileText, Image as ImageIcon, LoaderCircle, TriangleAlert } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type DragEvent } from "react";
import { translate } from "../../shared/i18n";
import { CHIP_KEYS, placeholderText, ROTATION_MS, type TextRef } from "./homeRules";
import type { HomeServices } from "./services";
import { useAnalysis, type AnalysisKind } from "./useAnalysis";

export interface RequestBoxProps {
  authed: boolean;
  teaching: boolean;
  /** Negotiations running now, when known. */
  negotiating: number | undefined;
  onSpeak(text: string): void;
  onLogin(): void;
  /** Dismisses the teaching layer (a request was spoken). */
  onDismissTeaching(): void;
  services: HomeServices;
}

const tr = (ref: TextRef) => translate(ref.key, ref.params);

export function RequestBox({
  authed,
  teaching,
  negotiating,
  onSpeak,
  onLogin,
  onDismissTeaching,
  services,
}: RequestBoxProps) {
  const [text, setText] = useState("");
  const [position, setPosition] = useState(0);
  const [source, setSource] = useState<AnalysisKind | null>(null);
  const [dragging, setDragging] = useState(false);
  const askedKind = useRef<AnalysisKind>("image");
  const fileInput = useRef<HTMLInputElement>(null);
  const onResult = useCallback((recognised: string, kind: AnalysisKind) => {
    setText(recognised);
    setSource(kind);
  }, []);
  const { busy, error, setError, analyse } = useAnalysis(services, onResult, onLogin);

  useEffect(() => {
    const timer = window.setInterval(() => setPosition((p) => (p + 1) % 6), ROTATION_MS);
    return () => window.clearInterval(timer);
  }, []);

  useEffect(() => {
    const onPaste = (e: ClipboardEvent) => {
      const items = Array.from(e.clipboardData?.items ?? []);
      const item = items.find((i) => i.type.startsWith("image/"));
      const file = item?.getAsFile();
      if (!file) return;
      e.preventDefault();
      analyse(file, "image");
    };
    window.addEventListener("paste", onPaste);
    return () => window.removeEventListener("paste", onPaste);
  }, [analyse]);

  const speak = () => {
    const sentence = text.trim();
    if (!sentence) return;
    if (teaching) onDismissTeaching();
    onSpeak(sentence);
    setText("");
    setSource(null);
  };

  const pick = (kind: AnalysisKind) => {
    if (!authed) {
      setError(translate("home_upload_need_login"));
      onLogin();
      return;
    }
    askedKind.current = kind;
    fileInput.current?.click();
  };

  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    setDragging(false);
    const file = e.dataTransfer.files[0];
    if (file) analyse(file, "image");
  };

  const showChips = !text && !busy && !source && !error && !dragging;
  const clearLabel = translate("pr_photo_clear");

  return (
    <div className="home-request">
      {error ? (
        <div className="home-request__status home-request__status--error" role="alert">
          <TriangleAlert size={14} aria-hidden />
          <span>{error}</span>
          <button type="button" aria-label={clearLabel} onClick={() => setError(null)}>
            ×
          </button>
        </div>
      ) : busy ? (
        <div className="home-request__status" role="status">
          <LoaderCircle size={14} className="home-spin" aria-hidden />
          <span>{translate("home_upload_analyzing")}</span>
          <span className="home-request__note">
            {translate(busy === "image" ? "home_upload_photo" : "home_upload_drawing")}
          </span>
        </div>
      ) : source ? (
        <div className="home-request__status">
          <ImageIcon size={14} aria-hidden />
          <span>{translate(source === "image" ? "src_from_image" : "src_from_drawing")}</span>
          <span className="home-request__note">{translate("src_ai_inferred")}</span>
          <button type="button" aria-label={clearLabel} onClick={() => setSource(null)}>
            ×
          </button>
        </div>
      ) : showChips ? (
        <div className="home-request__chips">
          {CHIP_KEYS.map((key) => (
            <button
              key={key}
              type="button"
              className="home-chip"
              title={translate(key)}
              onClick={() => setText(translate(key))}
            >
              {translate(key)}
            </button>
          ))}
        </div>
      ) : null}
      <div
        className={`home-request__bar${dragging ? " home-request__bar--drop" : ""}`}
        data-testid="request-bar"
        onDragOver={(e) => {
          e.preventDefault();
          setDragging(true);
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={onDrop}
      >
        {dragging && <div className="home-request__drop-hint">{translate("home_upload_hint")}</div>}
        <div className="home-request__field">
          <input
            className="home-request__input"
            value={text}
            placeholder={tr(placeholderText(authed, negotiating, position))}
            onChange={(e) => {
              setText(e.target.value);
              setSource(null);
            }}
            onKeyDown={(e) => {
              if (e.key === "Enter" && !e.nativeEvent.isComposing) speak();
            }}
          />
          {(["image", "drawing"] as const).map((kind) => {
            const label = translate(kind === "image" ? "home_upload_photo" : "home_upload_drawing");
            const Icon = kind === "image" ? Camera : FileText;
            return (
              <button
                key={kind}
                type="button"
                className="home-request__tool"
                title={label}
                aria-label={label}
                disabled={busy !== null}
                onClick={() => pick(kind)}
              >
                {busy === kind ? (
                  <LoaderCircle size={16} className="home-spin" aria-hidden />
                ) : (
                  <Icon size={16} aria-hidden />
                )}
              </button>
            );
          })}
        </div>
        <button type="button" className="home-request__speak" onClick={speak}>
          {translate(teaching ? "home_free_trial" : "home_speak")}
        </button>
        <input
          ref={fileInput}
          type="file"
          hidden
          data-testid="request-file"
          accept="image/jpeg,image/png,image/webp"
          onChange={(e) => {
            const file = e.target.files?.[0];
            if (file) analyse(file, askedKind.current);
            e.target.value = "";
          }}
        />
      </div>
    </div>
  );
}
