import type { ViewManifest } from "../../shared/views";

export const aiAgentManifest: ViewManifest<"ai-agent"> = {
  view: "ai-agent",
  labelKey: "ai_agent",
  illustration: "radar",
  roles: ["buyer", "seller"],
  load: () => import("./AIAgent"),
};
