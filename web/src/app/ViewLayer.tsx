// Draws the current view and, for a moment after a change, the previous one fading out above it.
import { Suspense, lazy, useEffect, useState, type ComponentType } from "react";
import { VIEW_IDS, manifestShows, type ViewContext, type ViewId } from "../shared/views";
import { viewManifests } from "./features";
import "./frame.css";

export const VIEW_FADE_MS = 220;

// One lazy component per view, made once: React keeps a lazy module's state only while the
// component's identity stays the same.
const lazyViews = {} as Record<ViewId, ComponentType<ViewContext>>;
for (const id of VIEW_IDS) {
  lazyViews[id] = lazy(viewManifests[id].load as () => Promise<{ default: ComponentType<ViewContext> }>);
}

function HomePlaceholder() {
  return (
    <div
      data-placeholder="home"
      style={{
        position: "absolute",
        inset: 0,
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
        background: "radial-gradient(circle at 50% 50%, #0d1424 0%, #05070f 55%, #04060c 100%)",
      }}
    >
      <div
        className="tessam-globe-ring"
        style={{
          width: "min(56vh, 56vw)",
          height: "min(56vh, 56vw)",
          borderRadius: "50%",
          border: "1px solid rgba(212, 175, 55, 0.35)",
          boxShadow: "0 0 60px rgba(212, 175, 55, 0.08) inset",
        }}
      />
    </div>
  );
}

function PlainPlaceholder() {
  return <div data-placeholder="view" style={{ position: "absolute", inset: 0, background: "#05070f" }} />;
}

function ViewSlot({ context }: { context: ViewContext }) {
  if (!manifestShows(viewManifests[context.view], context.role, context.params)) return null;
  const View = lazyViews[context.view];
  return (
    <Suspense fallback={context.view === "home" ? <HomePlaceholder /> : <PlainPlaceholder />}>
      <View {...context} />
    </Suspense>
  );
}

export function ViewLayer({ context }: { context: ViewContext }) {
  const [shown, setShown] = useState(context);
  const [leaving, setLeaving] = useState<ViewContext | null>(null);
  const [generation, setGeneration] = useState(0);

  // A view change is noticed while drawing, so the outgoing layer appears in the same frame.
  if (shown !== context) {
    if (shown.view !== context.view) {
      setLeaving(shown);
      setGeneration((g) => g + 1);
    }
    setShown(context);
  }

  useEffect(() => {
    if (!leaving) return;
    const timer = setTimeout(() => setLeaving(null), VIEW_FADE_MS);
    return () => clearTimeout(timer);
  }, [leaving]);

  const outgoing = leaving && leaving.view !== context.view ? leaving : null;
  // Both layers are keyed by view id: the outgoing one keeps its mounted instance while it fades.
  return (
    <div data-view-layer="" style={{ position: "absolute", inset: 0 }}>
      <div
        key={context.view}
        data-view={context.view}
        className={`tessam-view ${generation % 2 === 0 ? "tessam-view-in-a" : "tessam-view-in-b"}`}
      >
        <ViewSlot context={context} />
      </div>
      {outgoing ? (
        <div
          key={outgoing.view}
          data-view-leaving={outgoing.view}
          className="tessam-view tessam-view-leaving"
          aria-hidden
          inert
        >
          <ViewSlot context={outgoing} />
        </div>
      ) : null}
    </div>
  );
}
