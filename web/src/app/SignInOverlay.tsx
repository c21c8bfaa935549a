import { AuthDialog } from "../features/sign-in/AuthDialog";
import type { Role } from "../shared/views";

/** The sign-in dialog over a dimmed, blurred window; a click beside the dialog closes it. */
export function SignInOverlay({
  tab,
  onClose,
  onAuthenticated,
}: {
  tab: "login" | "register";
  onClose(): void;
  onAuthenticated(role: Role): void;
}) {
  return (
    <div
      data-signin-overlay=""
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
      style={{
        position: "fixed",
        inset: 0,
        zIndex: 20000,
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
        background: "rgba(0, 0, 0, 0.7)",
        backdropFilter: "blur(8px)",
      }}
    >
      <AuthDialog
        initialTab={tab}
        onAuthenticated={(role: string) => onAuthenticated(role === "seller" ? "seller" : "buyer")}
      />
    </div>
  );
}
