import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { translate } from "../../../shared/i18n";
import HomeHeader from "./HomeHeader";
import { fallbackWeather } from "./weather";

afterEach(cleanup);

describe("home header", () => {
  it("shows placeholder bars and dashes until the clock and the weather arrive", () => {
    const { container } = render(<HomeHeader weather={null} time={null} />);
    const widths = [...container.querySelectorAll(".globe-screensaver__skeleton")].map(
      (e) => (e as HTMLElement).style.width,
    );
    expect(widths).toEqual(["90px", "50px", "24px", "40px", "36px"]);
    expect(container.querySelector(".globe-screensaver__clock")).toHaveTextContent("--:--:--");
    expect(container.querySelector(".globe-screensaver__brand")).toHaveTextContent("Tessam");
  });

  it("shows the date, clock and weather; after a failed request the clear-sky text at 0 °C", () => {
    const time = {
      dateStr: "2026/12/13",
      timeStr: "08:05:09",
      weekDay: "x",
      isDay: true,
      userLat: 0,
      userLng: 0,
    };
    const { container } = render(<HomeHeader weather={fallbackWeather("Mumbai")} time={time} />);
    expect(container.querySelector(".globe-screensaver__date")).toHaveTextContent("2026/12/13");
    expect(container.querySelector(".globe-screensaver__weekday")?.textContent).not.toBe("");
    expect(container.querySelector(".globe-screensaver__clock-hm")).toHaveTextContent("08:05");
    expect(container.querySelector(".globe-screensaver__clock-ss")).toHaveTextContent(":09");
    expect(container.querySelector(".globe-screensaver__weather-icon")).toHaveTextContent("🌡️");
    expect(container.querySelector(".globe-screensaver__weather-temp")).toHaveTextContent("0°C");
    expect(container.querySelector(".globe-screensaver__weather-desc")).toHaveTextContent(
      translate("weather_clear"),
    );
    expect(container.querySelectorAll(".globe-screensaver__skeleton")).toHaveLength(0);
  });
});
