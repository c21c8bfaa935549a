import type { Plugin } from "vite";
export const DEFAULT_GATEWAY_URL: string;
export const DEFAULT_WEATHER_URL: string;
export function connectOrigins(env: Record<string, string | undefined>): string[];
export function connectOriginsPlugin(env: Record<string, string | undefined>): Plugin;
