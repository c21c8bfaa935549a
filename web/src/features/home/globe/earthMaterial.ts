import { AdditiveBlending, BackSide, Color, ShaderMaterial, Vector3, type Texture } from "three";

/** (u, v, intensity) of the eight city glows painted on the night side. */
export const MAJOR_CITIES: readonly (readonly [number, number, number])[] = [
  [0.628, 0.278, 1],
  [0.575, 0.301, 0.9],
  [0.813, 0.271, 1],
  [0.851, 0.291, 0.8],
  [0.507, 0.215, 0.9],
  [0.533, 0.228, 0.8],
  [0.626, 0.205, 0.7],
  [0.37, 0.37, 0.7],
];

const earthVertex = /* glsl */ `
varying vec2 vUv;
varying vec3 vNormalW;
varying vec3 vPosW;
void main() {
  vUv = uv;
  vec4 world = modelMatrix * vec4(position, 1.0);
  vPosW = world.xyz;
  vNormalW = normalize(mat3(modelMatrix) * normal);
  gl_Position = projectionMatrix * viewMatrix * world;
}
`;

const earthFragment = /* glsl */ `
uniform sampler2D dayTexture;
uniform sampler2D cityLights;
uniform vec3 sunDirection;
uniform float nightBrightness;
uniform float cityLightsIntensity;
uniform vec3 uMajorCities[8];
varying vec2 vUv;
varying vec3 vNormalW;
varying vec3 vPosW;
void main() {
  vec3 N = normalize(vNormalW);
  vec3 V = normalize(cameraPosition - vPosW);
  float NL = dot(N, normalize(sunDirection));
  vec3 day = texture2D(dayTexture, vUv).rgb;
  vec3 lights = texture2D(cityLights, vUv).rgb;
  float land = smoothstep(0.10, 0.25, dot(day, vec3(0.299, 0.587, 0.114)));
  float daylight = smoothstep(-0.25, 0.35, NL);
  daylight = daylight * daylight * (3.0 - 2.0 * daylight);
  vec3 nightSurface = day * vec3(0.18, 0.22, 0.32) * nightBrightness + day * vec3(0.04, 0.06, 0.10) * land;
  vec3 surface = mix(nightSurface, day, daylight);
  float nightMask = 1.0 - smoothstep(-0.20, 0.10, NL);
  nightMask *= nightMask;
  float cityMask = smoothstep(0.05, 0.30, dot(lights, vec3(0.2126, 0.7152, 0.0722)));
  vec3 emission = lights * vec3(1.0, 0.88, 0.60) * cityMask * nightMask * cityLightsIntensity;
  float glow = 0.0;
  for (int i = 0; i < 8; i++) {
    float d = distance(vUv, uMajorCities[i].xy);
    glow += uMajorCities[i].z * exp(-6000.0 * d * d) * land;
  }
  emission += vec3(1.0, 0.9, 0.6) * glow * nightMask * cityLightsIntensity;
  float fresnel = pow(1.0 - max(dot(N, V), 0.0), 2.5);
  vec3 rim = vec3(0.12, 0.30, 0.72) * fresnel * 0.35 * (0.25 + 0.75 * daylight);
  gl_FragColor = vec4(surface + emission + rim, 1.0);
  #include <colorspace_fragment>
}
`;

export function createEarthMaterial(
  day: Texture,
  lights: Texture,
  sun: readonly [number, number, number],
): ShaderMaterial {
  return new ShaderMaterial({
    uniforms: {
      dayTexture: { value: day },
      cityLights: { value: lights },
      sunDirection: { value: new Vector3(sun[0], sun[1], sun[2]) },
      nightBrightness: { value: 1 },
      cityLightsIntensity: { value: 3 },
      uMajorCities: { value: MAJOR_CITIES.map(([u, v, k]) => new Vector3(u, v, k)) },
    },
    vertexShader: earthVertex,
    fragmentShader: earthFragment,
  });
}

const atmosphereVertex = /* glsl */ `
varying vec3 vNormalV;
varying vec3 vEyeV;
void main() {
  vec4 mv = modelViewMatrix * vec4(position, 1.0);
  vNormalV = normalize(normalMatrix * normal);
  vEyeV = normalize(-mv.xyz);
  gl_Position = projectionMatrix * mv;
}
`;

const atmosphereFragment = /* glsl */ `
uniform vec3 glowColor;
uniform vec3 glowColorInner;
varying vec3 vNormalV;
varying vec3 vEyeV;
void main() {
  float f = 1.0 - abs(dot(normalize(vNormalV), normalize(vEyeV)));
  float intensity = pow(f, 2.5);
  vec3 colour = mix(glowColor, glowColorInner, pow(f, 1.5));
  gl_FragColor = vec4(colour, 1.0) * intensity * 0.85;
}
`;

export const ATMOSPHERE_COLOURS = {
  day: ["#4a90d9", "#7ab8ff"],
  night: ["#2a3f8c", "#4a6bc8"],
} as const;

export function createAtmosphereMaterial(isDay: boolean): ShaderMaterial {
  const [outer, inner] = ATMOSPHERE_COLOURS[isDay ? "day" : "night"];
  return new ShaderMaterial({
    uniforms: { glowColor: { value: new Color(outer) }, glowColorInner: { value: new Color(inner) } },
    vertexShader: atmosphereVertex,
    fragmentShader: atmosphereFragment,
    side: BackSide,
    blending: AdditiveBlending,
    transparent: true,
    depthWrite: false,
  });
}

export function setAtmosphereColours(material: ShaderMaterial, isDay: boolean): void {
  const [outer, inner] = ATMOSPHERE_COLOURS[isDay ? "day" : "night"];
  (material.uniforms.glowColor.value as Color).set(outer);
  (material.uniforms.glowColorInner.value as Color).set(inner);
}
