import "@testing-library/jest-dom/vitest";
import { notifyManager } from "@tanstack/react-query";

// Query answers reach components at once instead of on the next timer tick, so a test's act()
// sees them as it would see any other state change.
notifyManager.setScheduler((callback) => callback());
