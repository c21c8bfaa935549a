import { AdditiveBlending, BufferAttribute, BufferGeometry, Points, ShaderMaterial } from "three";

const vertex = /* glsl */ `
uniform float time;
attribute float size;
varying vec3 vColor;
void main() {
  vColor = color;
  vec4 mv = modelViewMatrix * vec4(position, 1.0);
  // About 1 to 3 px at the shell's distance, breathing with the twinkle.
  gl_PointSize = size * (120.0 / -mv.z) * (3.0 + sin(time + 100.0 * position.x));
  gl_Position = projectionMatrix * mv;
}
`;

const fragment = /* glsl */ `
uniform float fade;
varying vec3 vColor;
void main() {
  float opacity = 1.0;
  if (fade == 1.0) {
    float d = distance(gl_PointCoord, vec2(0.5));
    opacity = 1.0 / (1.0 + exp(16.0 * (d - 0.25)));
  }
  gl_FragColor = vec4(vColor, opacity);
}
`;

export interface StarField {
  points: Points<BufferGeometry, ShaderMaterial>;
  update(elapsed: number): void;
  dispose(): void;
}

/** 5000 white points in a shell from radius 800 to 880 that twinkle and fade at their edges. */
export function createStarField(random: () => number = Math.random): StarField {
  const count = 5000;
  const radius = 800;
  const depth = 80;
  const factor = 5;
  const speed = 0.5;
  const positions = new Float32Array(count * 3);
  const colors = new Float32Array(count * 3);
  const sizes = new Float32Array(count);
  for (let i = 0; i < count; i++) {
    const r = radius + (depth * i) / count;
    const u = random() * 2 - 1;
    const a = random() * Math.PI * 2;
    const s = Math.sqrt(1 - u * u);
    positions.set([r * s * Math.cos(a), r * u, r * s * Math.sin(a)], i * 3);
    // Saturation 0: only the lightness varies from star to star.
    const l = 0.5 + (0.5 * i) / count;
    colors.set([l, l, l], i * 3);
    sizes[i] = (0.5 + 0.5 * random()) * factor;
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new BufferAttribute(positions, 3));
  geometry.setAttribute("color", new BufferAttribute(colors, 3));
  geometry.setAttribute("size", new BufferAttribute(sizes, 1));
  const material = new ShaderMaterial({
    uniforms: { time: { value: 0 }, fade: { value: 1 } },
    vertexShader: vertex,
    fragmentShader: fragment,
    blending: AdditiveBlending,
    depthWrite: false,
    transparent: true,
    vertexColors: true,
  });
  const points = new Points(geometry, material);
  return {
    points,
    update(elapsed) {
      material.uniforms.time.value = elapsed * speed;
    },
    dispose() {
      geometry.dispose();
      material.dispose();
    },
  };
}
