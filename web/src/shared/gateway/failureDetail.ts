// The gateway has answered failures in several shapes over time ({detail: "..."},
// {detail: {code, message}}, {message}, plain text); this picks the most useful line from any.

function filled(value: unknown): string | null {
  if (typeof value === "string") return value === "" ? null : value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return null;
}

export function failureDetail(body: string): string {
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return body;
  }
  if (parsed === null || typeof parsed !== "object") return body;
  const answer = parsed as Record<string, unknown>;
  const detail = answer.detail;
  if (typeof detail === "string" && detail !== "") return detail;
  if (detail !== null && typeof detail === "object") {
    const inner = detail as Record<string, unknown>;
    const found = filled(inner.message) ?? filled(inner.code);
    if (found !== null) return found;
  }
  return filled(answer.message) ?? body;
}
