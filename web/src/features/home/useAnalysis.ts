import { useCallback, useEffect, useRef, useState } from "react";
import { needsSignIn } from "../../shared/gateway";
import { translate } from "../../shared/i18n";
import { dataUrlParts, drawingText, failureText, imageFileProblem } from "./homeRules";
import type { HomeServices } from "./services";

export type AnalysisKind = "image" | "drawing";

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("read_failed"));
    reader.onerror = () => reject(new Error("read_failed"));
    reader.readAsDataURL(file);
  });
}

export interface Analysis {
  busy: AnalysisKind | null;
  error: string | null;
  setError(text: string | null): void;
  analyse(file: File, kind: AnalysisKind): void;
}

/**
 * Photo and drawing recognition. Analyses may overlap (paste and drop stay open while one runs):
 * the last to finish decides the text, the first to finish ends the busy display.
 */
export function useAnalysis(
  services: HomeServices,
  onResult: (text: string, kind: AnalysisKind) => void,
  onSignInRequired: () => void,
): Analysis {
  const [busy, setBusy] = useState<AnalysisKind | null>(null);
  const [error, setError] = useState<string | null>(null);
  const alive = useRef(true);
  const deliver = useRef(onResult);
  const askSignIn = useRef(onSignInRequired);
  useEffect(() => {
    deliver.current = onResult;
    askSignIn.current = onSignInRequired;
  }, [onResult, onSignInRequired]);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const analyse = useCallback(
    (file: File, kind: AnalysisKind) => {
      setError(null);
      const problem = imageFileProblem(file);
      if (problem) {
        setError(translate(problem));
        return;
      }
      setBusy(kind);
      const run = async () => {
        const { base64, mimeType } = dataUrlParts(await readAsDataUrl(file));
        const request = { imageB64: base64, mimeType, quantity: null, topK: 10 } as const;
        if (kind === "image") {
          const answer = await services.matchImage(request);
          return typeof answer?.recognized_text === "string" ? answer.recognized_text : "";
        }
        return drawingText((await services.matchDrawing(request)) ?? {});
      };
      run()
        .then(
          (text) => {
            if (alive.current) deliver.current(text, kind);
          },
          (failure: unknown) => {
            if (!alive.current) return;
            // A guest asked for something that needs an account: the answer is the sign-in dialog.
            if (needsSignIn(failure)) askSignIn.current();
            else setError(failureText(failure) ?? translate("home_upload_failed"));
          },
        )
        .finally(() => {
          if (alive.current) setBusy(null);
        });
    },
    [services],
  );

  return { busy, error, setError, analyse };
}
