import { debugLog } from "../../shared/platform/bridge";
import { loadMapData } from "./mapdata/load";
import { nominalZoom, prepareMap } from "./mapdata/prepare";
import type { MapCollection, PreparedMap } from "./mapdata/types";
import { loadRegionNames } from "./regions/loadRegionNames";
import type { CityRecord } from "../../shared/customers/types";
import type { Translate } from "../../shared/i18n";
import { echarts, type ECharts } from "./echarts";
import { labelBudget, labelWidth, regionLabel, thinLabels } from "./labels";
import { bboxLine, fillFirst, fixedLabels, geoComponent, labelRegions } from "./mapOption";
import { markerSeries, tooltipHtml } from "./markers";

export interface ControllerInputs {
  element: HTMLDivElement;
  countryName: string;
  iso2: string;
  lang: string;
  t: Translate;
  cities: () => readonly CityRecord[];
  onCityClick: (city: CityRecord) => void;
  onLoaded: () => void;
  onError: (message: string) => void;
}

/**
 * One country's chart from creation to disposal: waits for a usable element, loads and
 * prepares the data, draws, thins labels while the user roams, and tears everything down.
 */
export class CountryMapChart {
  private chart: ECharts | null = null;
  private disposed = false;
  private frame = 0;
  private timers: number[] = [];
  private thinTimer: number | null = null;
  private lastZoom = 1;
  private prepared: PreparedMap | null = null;
  private readonly inputs: ControllerInputs;
  private readonly onResize = () => this.chart?.resize();
  private readonly onVisibility = () => {
    if (document.visibilityState === "visible") this.later(() => this.chart?.resize(), 100);
  };

  constructor(inputs: ControllerInputs) {
    this.inputs = inputs;
  }

  get drawn(): boolean {
    return this.prepared !== null;
  }

  start(): void {
    let frames = 0;
    const wait = () => {
      if (this.disposed) return;
      const { element } = this.inputs;
      if ((element.clientWidth > 100 && element.clientHeight > 100) || ++frames >= 50) {
        void this.create();
        return;
      }
      this.frame = requestAnimationFrame(wait);
    };
    this.frame = requestAnimationFrame(wait);
  }

  private later(fn: () => void, ms: number): void {
    this.timers.push(window.setTimeout(fn, ms));
  }

  private async create(): Promise<void> {
    const { element, iso2, countryName, t, onError } = this.inputs;
    element.style.width = "100%";
    element.style.height = "100%";
    this.chart = echarts.init(element);
    this.chart.resize();

    let data: MapCollection | null;
    if (iso2 === "CN") {
      try {
        data = await loadMapData(iso2);
      } catch (error) {
        console.error("CN map load error:", error);
        if (!this.disposed)
          onError(fillFirst(t("cmap_load_failed"), { msg: (error as Error)?.message ?? String(error) }));
        return;
      }
    } else {
      data = await loadMapData(iso2).catch(() => null);
      void debugLog(`loadGeoJson returned: ${data ? `OK features=${data.features.length}` : "null"}`);
      if (!data) {
        if (!this.disposed) onError(fillFirst(t("cmap_not_collected"), { name: countryName }));
        return;
      }
    }
    if (this.disposed || !data) return;
    try {
      await this.draw(data);
    } catch (error) {
      console.error("Map render error:", error);
      if (!this.disposed)
        onError(fillFirst(t("cmap_render_failed"), { msg: (error as Error)?.message ?? String(error) }));
    }
  }

  private label = (name: string) => regionLabel(name, this.inputs.lang, this.inputs.iso2);

  /**
   * Relabels the drawn map in another language: that language's region names are loaded
   * (once per page) and the labels redrawn; the map itself is not loaded again.
   */
  setLanguage(lang: string, t: Translate): void {
    this.inputs.t = t;
    if (lang === this.inputs.lang) return;
    this.inputs.lang = lang;
    void loadRegionNames(lang).then(() => {
      if (this.disposed || !this.chart || !this.prepared || this.inputs.lang !== lang) return;
      this.chart.setOption(
        { geo: { label: { formatter: (p: { name: string }) => this.label(p.name) } } },
        { lazyUpdate: true },
      );
      this.thin(this.lastZoom);
    });
  }

  private async draw(data: MapCollection): Promise<void> {
    const { countryName, iso2, lang, t, onLoaded } = this.inputs;
    void debugLog(
      `registerMap: countryName=${countryName}, geoJson type=${data.type}, features=${data.features.length}`,
    );
    const prepared = prepareMap(data);
    echarts.registerMap(
      countryName,
      prepared.collection as unknown as Parameters<typeof echarts.registerMap>[1],
    );
    const { range, zoom } = nominalZoom(prepared.spans.dLng, prepared.spans.dLat);
    void debugLog(bboxLine(prepared, zoom, range));
    const option = {
      backgroundColor: "#0a0a1a",
      tooltip: { trigger: "item", formatter: (p: { name?: string; data?: unknown }) => tooltipHtml(p, t) },
      geo: geoComponent({ countryName, iso2, prepared, label: this.label }),
      series: markerSeries(this.inputs.cities(), prepared.trimmed, t, prepared.box),
    };
    await loadRegionNames(lang);
    const chart = this.chart;
    if (this.disposed || !chart) return;
    chart.setOption(option, true);
    chart.resize();
    this.prepared = prepared;
    // Thinned at once as well as after the layout settles: every label at once would overlap.
    this.thin();
    this.setMarkers(this.inputs.cities());
    chart.on("georoam", (event: unknown) => this.onRoam(event as { totalZoom?: number }));
    chart.on("click", (params: unknown) => {
      const raw = (params as { data?: { raw?: CityRecord } }).data?.raw;
      if (raw) this.inputs.onCityClick(raw);
    });
    for (const ms of [200, 500]) {
      this.later(() => {
        this.chart?.resize();
        this.thin();
      }, ms);
    }
    onLoaded();
    void debugLog(`setOption done, chart width=${chart.getWidth()}, height=${chart.getHeight()}`);
  }

  /** Rebuilds both marker series from a new city list without reloading the map. */
  setMarkers(cities: readonly CityRecord[]): void {
    if (!this.chart || !this.prepared) return;
    this.chart.setOption(
      { series: markerSeries(cities, this.prepared.trimmed, this.inputs.t, this.prepared.box) },
      { replaceMerge: ["series"], lazyUpdate: true },
    );
  }

  private onRoam(event: { totalZoom?: number }): void {
    if (typeof event.totalZoom === "number" && event.totalZoom > 0 && Number.isFinite(event.totalZoom)) {
      this.lastZoom = event.totalZoom;
    } else {
      this.lastZoom = this.currentZoom() ?? this.lastZoom;
    }
    if (this.thinTimer !== null) return;
    this.thinTimer = window.setTimeout(() => {
      this.thinTimer = null;
      this.thin(this.lastZoom);
    }, 80);
  }

  private currentZoom(): number | null {
    const geo = (this.chart?.getOption() as { geo?: { zoom?: number }[] } | undefined)?.geo?.[0];
    const zoom = geo?.zoom;
    return typeof zoom === "number" && zoom > 0 && Number.isFinite(zoom) ? zoom : null;
  }

  private thin(zoom?: number): void {
    const chart = this.chart;
    const prepared = this.prepared;
    if (!chart || !prepared || this.disposed) return;
    const z = zoom && zoom > 0 && Number.isFinite(zoom) ? zoom : (this.currentZoom() ?? 1);
    const anchors = prepared.anchors;
    const shown = thinLabels({
      anchors,
      budget: labelBudget(z, anchors.length),
      width: chart.getWidth(),
      height: chart.getHeight(),
      toPixel: (lng, lat) => chart.convertToPixel({ geoIndex: 0 }, [lng, lat]) as number[],
      label: this.label,
      fixed: fixedLabels(this.inputs.iso2),
      measure: labelWidth,
    });
    chart.setOption(
      {
        geo: {
          regions: labelRegions(
            this.inputs.iso2,
            anchors.map((a) => a.name),
            shown,
            this.label,
          ),
        },
      },
      { silent: true, lazyUpdate: true },
    );
  }

  attachWindowListeners(): void {
    window.addEventListener("resize", this.onResize);
    document.addEventListener("visibilitychange", this.onVisibility);
  }

  dispose(): void {
    this.disposed = true;
    cancelAnimationFrame(this.frame);
    if (this.thinTimer !== null) clearTimeout(this.thinTimer);
    this.timers.forEach((id) => clearTimeout(id));
    this.timers = [];
    window.removeEventListener("resize", this.onResize);
    document.removeEventListener("visibilitychange", this.onVisibility);
    if (this.chart) {
      this.chart.off("georoam");
      this.chart.off("click");
      this.chart.dispose();
      this.chart = null;
    }
  }
}
