import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { Frame, RootBoundary } from "./frame";

document.getElementById("boot-splash")?.remove();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RootBoundary>
      <Frame />
    </RootBoundary>
  </StrictMode>,
);
