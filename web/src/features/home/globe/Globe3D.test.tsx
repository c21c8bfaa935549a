import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import Globe3D from "./Globe3D";

describe("Globe3D without WebGL", () => {
  it("leaves the globe out and keeps its overlays instead of failing the screen", () => {
    // jsdom has no WebGL, like a web view without a usable GPU driver.
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { container } = render(
      <Globe3D hotspots={[]} isDay userLat={30} userLng={105} onCountryClick={() => {}} />,
    );
    expect(container.querySelector("canvas")).toBeNull();
    expect(container.querySelector(".globe-3d")).not.toBeNull();
    expect(warn).toHaveBeenCalledWith("[globe] cannot draw the globe:", expect.anything());
    expect(screen.queryByText(/error/i)).toBeNull();
  });
});
