// The buyer's procurement screen. A signed-in buyer fills in the form and publishes it; a guest's
// sentence from the home screen is broadcast at once and the form stays hidden. Either way the
// market's quotes are watched until the report is ready.
import { ArrowLeft } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useLocale } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { PhotoCard } from "./PhotoCard";
import { PreferenceCapsule } from "./preference/PreferenceCapsule";
import { applyPrefill, defaultForm, fillBack, type PurchaseForm } from "./purchaseRules";
import { RequestForm } from "./RequestForm";
import { ResultArea } from "./ResultArea";
import { usePurchaseFlow } from "./usePurchaseFlow";
import "./purchase.css";

export default function PurchaseRequest({
  params,
  setParams,
  back,
  requireSignIn,
  signedIn,
}: ViewContext<"purchase">) {
  const { t, lang } = useLocale();
  const [form, setForm] = useState<PurchaseForm>(() => defaultForm());
  const quickConsumed = useRef(false);
  const flow = usePurchaseFlow(form, t);
  const { broadcastAsGuest } = flow;

  // The hand-over from the home screen. The form takes a prefill while drawing (so the first
  // frame already shows it); the frame's inputs are cleared afterwards, so coming back to the
  // view finds nothing left to take.
  const { prefill, quickRequest } = params;
  const guestText = quickRequest?.trim() ?? "";
  const prefillText = prefill?.trim() ?? "";
  const [prefillSeen, setPrefillSeen] = useState("");
  if (prefillText !== prefillSeen) {
    setPrefillSeen(prefillText);
    if (prefillText !== "") setForm((f) => applyPrefill(f, prefillText));
  }
  // A guest's sentence hides the form for the rest of the view's life.
  const [formHidden, setFormHidden] = useState(false);
  if (guestText !== "" && !formHidden) setFormHidden(true);

  useEffect(() => {
    const quick = guestText !== "" && !quickConsumed.current;
    if (!quick && prefillText === "") return;
    const rest = { ...params };
    if (prefillText !== "") delete rest.prefill;
    if (quick) {
      quickConsumed.current = true;
      delete rest.quickRequest;
    }
    setParams(rest);
    if (quick) broadcastAsGuest(guestText);
    // Only a new hand-over matters; the callbacks are the frame's and the flow's own.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [prefillText, guestText]);

  const phase = flow.state.phase;
  const running = phase === "broadcasting" || phase === "quoting";

  return (
    <div className="pr-view" data-testid="purchase-view">
      <header className="pr-header" data-view-header>
        <button type="button" className="pr-back" onClick={back}>
          <ArrowLeft size={16} aria-hidden /> {t("back")}
        </button>
        <h1 className="pr-title">{t("pr_title")}</h1>
        <div className="pr-header__capsule">
          <PreferenceCapsule signedIn={signedIn} />
        </div>
      </header>
      <main className="pr-body">
        <PhotoCard
          form={form}
          t={t}
          onFillBack={(text) => setForm((f) => fillBack(f, text))}
          onRequireSignIn={requireSignIn}
        />
        {!formHidden && (
          <RequestForm
            form={form}
            onChange={setForm}
            t={t}
            locked={running}
            broadcasting={phase === "broadcasting"}
            onPublish={flow.publish}
          />
        )}
        <ResultArea
          state={flow.state}
          t={t}
          lang={lang}
          currency={form.currency}
          guestToken={flow.guestToken !== null}
          onRetry={flow.retry}
          onSuggestion={flow.broadcastAsGuest}
          onLock={flow.lock}
          locking={flow.locking}
          onRequireSignIn={requireSignIn}
        />
      </main>
    </div>
  );
}
