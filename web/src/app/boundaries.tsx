// Two error boundaries: the frame's own around everything it draws, and a last one around the
// frame. Both stay failed until the page reloads; there is no in-place retry.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { TriangleAlert } from "lucide-react";
import { translate } from "../shared/i18n";
import { clearLastError, describeError, lastErrorRecord, storeLastError } from "./lastError";

interface BoundaryProps {
  children: ReactNode;
  /** How the reload button reloads; the page's own reload unless a test says otherwise. */
  reload?: () => void;
}

interface BoundaryState {
  error: unknown;
  failed: boolean;
}

const reloadPage = () => window.location.reload();

const goldButton = {
  padding: "10px 22px",
  border: "none",
  borderRadius: 8,
  background: "#D4AF37",
  color: "#05070f",
  fontWeight: 600,
  fontSize: 14,
  cursor: "pointer",
} as const;

export class RootBoundary extends Component<BoundaryProps, BoundaryState> {
  state: BoundaryState = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): BoundaryState {
    return { error, failed: true };
  }

  render() {
    if (!this.state.failed) return this.props.children;
    const { message, stack } = describeError(this.state.error);
    return (
      <div
        data-boundary="root"
        style={{
          minHeight: "100vh",
          boxSizing: "border-box",
          padding: 40,
          background: "#000",
          color: "#fff",
          fontFamily: "system-ui, -apple-system, 'Segoe UI', sans-serif",
        }}
      >
        <h1 style={{ display: "flex", alignItems: "center", gap: 8, fontSize: 18, margin: "0 0 16px" }}>
          <TriangleAlert aria-hidden size={14} />
          {translate("err_render_failed")}
        </h1>
        <pre
          style={{ whiteSpace: "pre-wrap", wordBreak: "break-word", fontSize: 13, color: "#f88", margin: 0 }}
        >
          {message}
        </pre>
        <pre
          style={{
            whiteSpace: "pre-wrap",
            wordBreak: "break-word",
            fontSize: 11,
            color: "#888",
            marginTop: 16,
          }}
        >
          {stack}
        </pre>
        <button type="button" style={goldButton} onClick={this.props.reload ?? reloadPage}>
          {translate("err_reload")}
        </button>
      </div>
    );
  }
}

export class FrameBoundary extends Component<BoundaryProps, BoundaryState> {
  state: BoundaryState = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): BoundaryState {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    storeLastError(lastErrorRecord(error, info.componentStack, new Date()));
  }

  private readonly reload = () => {
    clearLastError();
    (this.props.reload ?? reloadPage)();
  };

  render() {
    if (!this.state.failed) return this.props.children;
    const { message, stack } = describeError(this.state.error);
    return (
      <div
        data-boundary="frame"
        style={{
          position: "fixed",
          inset: 0,
          display: "flex",
          flexDirection: "column",
          alignItems: "center",
          justifyContent: "center",
          gap: 20,
          background: "#0a0a0a",
          color: "#ddd",
          fontFamily: "ui-monospace, SFMono-Regular, Menlo, Consolas, monospace",
          zIndex: 10000,
        }}
      >
        <h1 style={{ color: "#ff6b6b", fontSize: 20, margin: 0 }}>{translate("err_render_failed")}</h1>
        <pre
          style={{
            background: "#1a1a1a",
            color: "#ff9999",
            borderRadius: 8,
            padding: 16,
            maxWidth: "80%",
            maxHeight: "50vh",
            overflow: "auto",
            whiteSpace: "pre-wrap",
            wordBreak: "break-word",
            fontSize: 12,
            margin: 0,
          }}
        >
          {`${message}\n\n${stack}`}
        </pre>
        <button type="button" style={goldButton} onClick={this.reload}>
          {translate("err_reload")}
        </button>
      </div>
    );
  }
}
