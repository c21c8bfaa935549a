// Draws the current view and, for a moment after a change, the previous one fading out above it.
import { Suspense, lazy, useEffect, useState, type ComponentType } from "react";
import { VIEW_IDS, viewShown, type ViewId } from "../shared/views";
import { viewRegistry } from "./viewRegistry";
import type { FrameViewProps } from "./viewProps";
import "./frame.css";

export const VIEW_FADE_MS = 220;

const lazyViews = {} as Record<ViewId, ComponentType<FrameViewProps>>;
for (const id of VIEW_IDS) lazyViews[id] = lazy(viewRegistry[id].load);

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

function ViewSlot({ props }: { props: FrameViewProps }) {
  if (!viewShown(props.view, props.role, props.country)) return null;
  const View = lazyViews[props.view];
  return (
    <Suspense fallback={props.view === "home" ? <HomePlaceholder /> : <PlainPlaceholder />}>
      <View {...props} />
    </Suspense>
  );
}

export function ViewLayer({ props }: { props: FrameViewProps }) {
  const [shown, setShown] = useState(props);
  const [leaving, setLeaving] = useState<FrameViewProps | null>(null);
  const [generation, setGeneration] = useState(0);

  // A view change is noticed while drawing, so the outgoing layer appears in the same frame.
  if (shown !== props) {
    if (shown.view !== props.view) {
      setLeaving(shown);
      setGeneration((g) => g + 1);
    }
    setShown(props);
  }

  useEffect(() => {
    if (!leaving) return;
    const timer = setTimeout(() => setLeaving(null), VIEW_FADE_MS);
    return () => clearTimeout(timer);
  }, [leaving]);

  const outgoing = leaving && leaving.view !== props.view ? leaving : null;
  // Both layers are keyed by view id: the outgoing one keeps its mounted instance while it fades.
  return (
    <div data-view-layer="" style={{ position: "absolute", inset: 0 }}>
      <div
        key={props.view}
        data-view={props.view}
        className={`tessam-view ${generation % 2 === 0 ? "tessam-view-in-a" : "tessam-view-in-b"}`}
      >
        <ViewSlot props={props} />
      </div>
      {outgoing ? (
        <div
          key={outgoing.view}
          data-view-leaving={outgoing.view}
          className="tessam-view tessam-view-leaving"
          aria-hidden
          inert
        >
          <ViewSlot props={outgoing} />
        </div>
      ) : null}
    </div>
  );
}
