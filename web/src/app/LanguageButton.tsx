import { Languages } from "lucide-react";
import { useLocale } from "../shared/i18n";
import "./frame.css";

/** The top-bar button that opens the language picker, showing the current code. */
export function LanguageButton({ onOpen }: { onOpen(): void }) {
  const { t, lang } = useLocale();
  return (
    <button
      type="button"
      className="tessam-chrome-button"
      aria-label={t("langsel_title")}
      title={t("langsel_title")}
      onClick={onOpen}
      style={{
        position: "fixed",
        top: "calc(var(--tessam-titlebar-h, 0px) + 12px)",
        right: 16,
        zIndex: 1200,
      }}
    >
      <Languages size={16} aria-hidden />
      <span data-lang-code="">{(lang || "zh").toUpperCase()}</span>
    </button>
  );
}
