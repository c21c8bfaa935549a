import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { Frame, RootBoundary } from "./app";

document.getElementById("boot-splash")?.remove();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RootBoundary>
      <Frame />
    </RootBoundary>
  </StrictMode>,
);
