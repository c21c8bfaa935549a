import {
  Mesh,
  PerspectiveCamera,
  Raycaster,
  Sphere,
  Scene,
  SphereGeometry,
  SRGBColorSpace,
  Timer,
  TextureLoader,
  Vector2,
  Vector3,
  WebGLRenderer,
  type ShaderMaterial,
  type Texture,
} from "three";
import { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { createArcLayer } from "./arcs";
import { createBorderLayer, type BorderLayer } from "./borders";
import { createAtmosphereMaterial, createEarthMaterial, setAtmosphereColours } from "./earthMaterial";
import type { GlobeHotspot } from "./heat";
import { createLabelLayer } from "./labels";
import { createMarkerLayer } from "./markers";
import { clickTarget, countryAt, isDrag, smallCountryOutlines, type CountryOutline } from "./outlines";
import { GLOBE_RADIUS, PICK_RADIUS, sceneToLatLng, sunDirection } from "./placement";
import { createStarField } from "./stars";
import { zoomLevelFor, type ZoomLevel } from "./viewMath";

export interface GlobeSceneOptions {
  dayImage: string;
  lightsImage: string;
  /** Resolves with the world topology's outline list. */
  loadOutlines: () => Promise<CountryOutline[]>;
  displayName: (topologyName: string) => string;
  /** Name of a country by its ISO code, for the small countries the topology leaves out. */
  codeName?: (iso2: string) => string;
  onCountryClick: (name: string, iso2: string) => void;
  isDay: boolean;
  narrow: boolean;
  reducedMotion: boolean;
  now?: () => Date;
}

export interface GlobeScene {
  setHotspots(h: readonly GlobeHotspot[]): void;
  setIsDay(isDay: boolean): void;
  setNarrow(narrow: boolean): void;
  setReducedMotion(reduced: boolean): void;
  setIdle(idle: boolean): void;
  /** Puts the camera back at its start position (location or layout changed). */
  resetCamera(): void;
  /** Rebuilds the labels in the current language. */
  relabel(): void;
  /** The country a click at this point would open, or null before the outlines have arrived. */
  countryAt(lat: number, lng: number): { name: string; iso2: string } | null;
  /** State read by tests and benchmarks. */
  inspect(): {
    zoom: ZoomLevel;
    hovered: string | null;
    outlines: number;
    visibleLabels: number;
    frames: number;
  };
  dispose(): void;
}

const SUN_PERIOD_MS = 300_000;
// One unit turns the globe by 2π/3600 radians per rendered frame: the controller's per-frame
// step when it is updated without a time step.
const AUTO_ROTATE_SPEED = 0.3;

export function createGlobeScene(container: HTMLElement, options: GlobeSceneOptions): GlobeScene {
  const now = options.now ?? (() => new Date());
  let narrow = options.narrow;
  let idle = false;
  let isDay = options.isDay;
  let disposed = false;
  let frames = 0;

  const renderer = new WebGLRenderer({ antialias: true, alpha: true });
  renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  const canvas = renderer.domElement;
  canvas.style.display = "block";
  canvas.style.width = "100%";
  canvas.style.height = "100%";
  canvas.style.background = isDay ? "rgb(8,14,32)" : "rgb(0,0,0)";
  container.appendChild(canvas);

  const scene = new Scene();
  const camera = new PerspectiveCamera(45, 1, 0.1, 2000);
  const controls = new OrbitControls(camera, canvas);
  controls.enablePan = false;
  controls.enableRotate = true;
  controls.enableZoom = true;
  controls.enableDamping = true;
  controls.dampingFactor = 0.1;
  controls.minDistance = 120;
  controls.autoRotateSpeed = AUTO_ROTATE_SPEED;
  let reducedMotion = options.reducedMotion;
  let dragging = false;
  const applyRotation = () => {
    controls.autoRotate = !reducedMotion && !dragging;
  };
  controls.addEventListener("start", () => {
    dragging = true;
    applyRotation();
  });
  controls.addEventListener("end", () => {
    dragging = false;
    applyRotation();
  });

  const resetCamera = () => {
    const d = narrow ? 660 : 350;
    controls.maxDistance = narrow ? 900 : 600;
    camera.position.set(0.3 * d, 0.5 * d, d);
    camera.lookAt(0, 0, 0);
    controls.target.set(0, 0, 0);
    controls.update();
  };
  resetCamera();
  applyRotation();

  // Earth, once its two images have become textures.
  const loader = new TextureLoader();
  loader.setCrossOrigin("anonymous");
  const textures: Texture[] = [];
  const loadTexture = (url: string) => {
    const t = loader.load(url, undefined, undefined, () => {
      /* no message for a missing image: the surface just stays dark */
    });
    t.colorSpace = SRGBColorSpace;
    textures.push(t);
    return t;
  };
  const earthGeometry = new SphereGeometry(GLOBE_RADIUS, 64, 64);
  const earthMaterial: ShaderMaterial = createEarthMaterial(
    loadTexture(options.dayImage),
    loadTexture(options.lightsImage),
    sunDirection(now()),
  );
  scene.add(new Mesh(earthGeometry, earthMaterial));
  const updateSun = () => {
    const [x, y, z] = sunDirection(now());
    earthMaterial.uniforms.sunDirection.value.set(x, y, z);
  };
  const sunTimer = window.setInterval(updateSun, SUN_PERIOD_MS);

  const atmosphereGeometry = new SphereGeometry(GLOBE_RADIUS, 32, 32);
  const atmosphereMaterial = createAtmosphereMaterial(isDay);
  const atmosphere = new Mesh(atmosphereGeometry, atmosphereMaterial);
  atmosphere.scale.setScalar(1.15);
  scene.add(atmosphere);

  const stars = createStarField();
  stars.points.visible = !isDay;
  scene.add(stars.points);

  const labels = createLabelLayer(scene);
  const markers = createMarkerLayer(scene);
  const arcs = createArcLayer(scene);
  let zoom: ZoomLevel = "mid";
  labels.rebuild(zoom, options.displayName);
  markers.setHotspots([]);

  // Borders and picking exist once the outline list has arrived. The pick sphere is intersected
  // analytically: the same surface as a tessellated invisible mesh, without a hit record per frame.
  let outlines: CountryOutline[] = [];
  let topologyCount = 0;
  let borders: BorderLayer | null = null;
  const pickSphere = new Sphere(new Vector3(), PICK_RADIUS);
  let hovered = -1;
  options
    .loadOutlines()
    .then((list) => {
      if (disposed || list.length === 0) return;
      topologyCount = list.length;
      // Small countries come first: the coarse outlines swallow some of them (Singapore lies
      // inside Malaysia's), and an outline hit ends the search.
      outlines = [...smallCountryOutlines(), ...list];
      borders = createBorderLayer(scene, outlines);
      borders.setResolution(canvas.clientWidth || 1, canvas.clientHeight || 1);
    })
    .catch((error: unknown) => console.error("Failed to load countries:", error));

  // Pointer: hover every frame from the last known position; click with the 5 px drag rule.
  const clickOf = (outline: CountryOutline) => {
    const target = clickTarget(outline.name, outline.iso2);
    const name =
      outline.iso2 && options.codeName ? options.codeName(outline.iso2) : options.displayName(target.name);
    return { name, iso2: target.iso2 };
  };
  const pointer = new Vector2();
  let pointerInside = false;
  const raycaster = new Raycaster();
  const hit = new Vector3();
  const hitLatLng = { lat: 0, lng: 0 };
  let downAt: { x: number; y: number } | null = null;
  const setCursor = (on: boolean) => {
    document.body.style.cursor = on ? "pointer" : "default";
  };
  const onPointerMove = (e: PointerEvent) => {
    const r = canvas.getBoundingClientRect();
    pointer.set(((e.clientX - r.left) / r.width) * 2 - 1, -((e.clientY - r.top) / r.height) * 2 + 1);
    pointerInside = true;
  };
  const onPointerLeave = () => {
    pointerInside = false;
  };
  const onPointerDown = (e: PointerEvent) => {
    if (hovered >= 0) downAt = { x: e.clientX, y: e.clientY };
  };
  // The release must still bubble: the orbit controller ends its gesture on the document's pointerup.
  const onPointerUp = (e: PointerEvent) => {
    if (downAt) {
      const start = downAt;
      downAt = null;
      if (isDrag(start, { x: e.clientX, y: e.clientY })) return;
    }
    if (hovered < 0) return;
    const { name, iso2 } = clickOf(outlines[hovered]);
    options.onCountryClick(name, iso2);
  };
  canvas.addEventListener("pointermove", onPointerMove);
  canvas.addEventListener("pointerleave", onPointerLeave);
  canvas.addEventListener("pointerdown", onPointerDown);
  canvas.addEventListener("pointerup", onPointerUp);

  const updateHover = () => {
    let next = -1;
    if (outlines.length > 0 && pointerInside) {
      raycaster.setFromCamera(pointer, camera);
      if (raycaster.ray.intersectSphere(pickSphere, hit)) {
        sceneToLatLng(hit.x, hit.y, hit.z, hitLatLng);
        next = countryAt(hitLatLng.lat, hitLatLng.lng, outlines);
      }
    }
    if (next === hovered) return;
    hovered = next;
    borders?.setHovered(hovered);
    setCursor(hovered >= 0);
  };

  let width = 0;
  let height = 0;
  const resize = () => {
    const w = container.clientWidth || 1;
    const h = container.clientHeight || 1;
    if (w === width && h === height) return;
    width = w;
    height = h;
    renderer.setSize(w, h, false);
    camera.aspect = w / h;
    camera.updateProjectionMatrix();
    borders?.setResolution(w, h);
  };

  const timer = new Timer();
  let frameScriptMs = 0;
  let firstFrameAt: number | null = null;
  renderer.setAnimationLoop((time) => {
    const started = performance.now();
    timer.update(time);
    const dt = timer.getDelta();
    const t = timer.getElapsed();
    resize();
    controls.update();
    const level = zoomLevelFor(camera.position.length());
    if (level !== zoom) {
      zoom = level;
      labels.rebuild(zoom, options.displayName);
    }
    updateHover();
    labels.update(camera, width / height, idle, narrow);
    markers.update(t, camera);
    arcs.update(dt, idle);
    stars.update(t);
    renderer.render(scene, camera);
    frames += 1;
    const ended = performance.now();
    frameScriptMs += ended - started;
    firstFrameAt ??= ended;
  });

  return {
    setHotspots: (h) => markers.setHotspots(h),
    setIsDay(next) {
      isDay = next;
      canvas.style.background = isDay ? "rgb(8,14,32)" : "rgb(0,0,0)";
      setAtmosphereColours(atmosphereMaterial, isDay);
      stars.points.visible = !isDay;
    },
    setNarrow(next) {
      if (next === narrow) return;
      narrow = next;
      resetCamera();
    },
    setReducedMotion(next) {
      reducedMotion = next;
      applyRotation();
    },
    setIdle(next) {
      idle = next;
    },
    resetCamera,
    relabel: () => labels.rebuild(zoom, options.displayName),
    countryAt(lat, lng) {
      const i = countryAt(lat, lng, outlines);
      return i < 0 ? null : clickOf(outlines[i]);
    },
    inspect: () => ({
      zoom,
      hovered: hovered >= 0 ? outlines[hovered].name : null,
      outlines: topologyCount,
      builtLabels: labels.builtCount(),
      visibleLabels: labels.visibleCount(),
      frames,
      frameScriptMs,
      firstFrameAt,
      camera: [camera.position.x, camera.position.y, camera.position.z],
    }),
    dispose() {
      disposed = true;
      renderer.setAnimationLoop(null);
      window.clearInterval(sunTimer);
      canvas.removeEventListener("pointermove", onPointerMove);
      canvas.removeEventListener("pointerleave", onPointerLeave);
      canvas.removeEventListener("pointerdown", onPointerDown);
      canvas.removeEventListener("pointerup", onPointerUp);
      controls.dispose();
      labels.dispose();
      markers.dispose();
      arcs.dispose();
      borders?.dispose();
      stars.dispose();
      for (const t of textures) t.dispose();
      earthGeometry.dispose();
      earthMaterial.dispose();
      atmosphereGeometry.dispose();
      atmosphereMaterial.dispose();
      renderer.dispose();
      canvas.remove();
      document.body.style.cursor = "default";
    },
  };
}
