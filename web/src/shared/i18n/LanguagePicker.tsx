import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { Globe, Search, X } from "lucide-react";
import { LanguageOption } from "./LanguageOption";
import { flagOf, isRightToLeft } from "./languages";
import { pickerList } from "./pickerList";
import { matchSystemLanguage } from "./startup";
import { trapTab } from "./focusTrap";
import { currentLanguage, setLanguage } from "./translate";
import { useLocale } from "./useLocale";
import "./LanguagePicker.css";

export interface LanguagePickerProps {
  onConfirmed: (code: string) => void;
  onDismiss: (code: string) => void;
}

// Long enough for the pressed state of the button to be seen before the texts change.
export const CONFIRM_DELAY_MS = 500;

export function LanguagePicker({ onConfirmed, onDismiss }: LanguagePickerProps) {
  const { t } = useLocale();
  const [openedWith] = useState(currentLanguage);
  const [selected, setSelected] = useState(openedWith);
  const [followSystem, setFollowSystem] = useState(false);
  const [search, setSearch] = useState("");
  const [highlight, setHighlight] = useState<number | null>(null);
  const [switching, setSwitching] = useState(false);
  const dialogRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const baseId = useId();
  const titleId = `${baseId}-title`;
  const subtitleId = `${baseId}-subtitle`;

  const { showFollowSystem, entries } = useMemo(() => pickerList(search), [search]);

  // The latest callbacks, so the document-level Escape handler never calls a stale one.
  const dismissRef = useRef(onDismiss);
  useEffect(() => {
    dismissRef.current = onDismiss;
  }, [onDismiss]);

  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    searchRef.current?.focus();
    const onEscape = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopImmediatePropagation();
      dismissRef.current(openedWith);
    };
    // Capture on window: Escape belongs to the picker before any handler of the page.
    window.addEventListener("keydown", onEscape, true);
    return () => {
      window.removeEventListener("keydown", onEscape, true);
      if (timerRef.current !== null) clearTimeout(timerRef.current);
      if (previous && previous.isConnected) previous.focus();
    };
  }, [openedWith]);

  useEffect(() => {
    if (highlight === null) return;
    const el = dialogRef.current?.querySelector<HTMLElement>(
      `[id="${baseId}-opt-${entries[highlight]?.code}"]`,
    );
    el?.scrollIntoView?.({ block: "nearest", behavior: "smooth" });
  }, [highlight, entries, baseId]);

  const choose = (code: string) => {
    setSelected(code);
    setFollowSystem(false);
  };

  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown") {
      event.preventDefault();
      if (entries.length > 0) setHighlight((h) => (h === null ? 0 : Math.min(h + 1, entries.length - 1)));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      if (entries.length > 0) setHighlight((h) => (h === null ? 0 : Math.max(h - 1, 0)));
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (highlight !== null && entries[highlight]) setSelected(entries[highlight].code);
      setFollowSystem(false);
    }
  };

  const confirm = () => {
    if (switching) return;
    setSwitching(true);
    timerRef.current = setTimeout(() => {
      timerRef.current = null;
      const system = followSystem ? matchSystemLanguage() : null;
      const code = system ?? selected;
      void setLanguage(code);
      onConfirmed(code);
    }, CONFIRM_DELAY_MS);
  };

  const onDialogKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (dialogRef.current) trapTab(dialogRef.current, event);
  };

  return (
    <div className="langpicker__backdrop">
      <div
        ref={dialogRef}
        className="langpicker"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={subtitleId}
        onKeyDown={onDialogKey}
      >
        <div className="langpicker__emblem" aria-hidden="true">
          <Globe size={28} />
        </div>
        <h2 id={titleId} className="langpicker__title">
          {t("langsel_title")}
        </h2>
        <p id={subtitleId} className="langpicker__subtitle">
          {t("langsel_subtitle")}
        </p>
        <div className="langpicker__search">
          <Search size={16} aria-hidden="true" />
          <input
            ref={searchRef}
            type="text"
            value={search}
            placeholder={t("langsel_search_placeholder")}
            onChange={(event) => {
              setSearch(event.target.value);
              setHighlight(null);
            }}
            onKeyDown={onSearchKey}
          />
          {search !== "" && (
            <button
              type="button"
              className="langpicker__clear"
              aria-label={t("langsel_clear_search_aria")}
              onClick={() => {
                setSearch("");
                setHighlight(null);
                searchRef.current?.focus();
              }}
            >
              <X size={14} aria-hidden="true" />
            </button>
          )}
        </div>
        <ul className="langpicker__list" role="listbox" aria-labelledby={titleId}>
          {showFollowSystem && (
            <LanguageOption
              id={`${baseId}-opt-system`}
              flag="🖥️"
              primary={t("langsel_follow_system")}
              secondary={t("langsel_system_default")}
              search=""
              selected={followSystem}
              highlighted={false}
              rightToLeft={false}
              onChoose={() => setFollowSystem(true)}
            />
          )}
          {entries.map((row, index) => (
            <LanguageOption
              key={row.code}
              id={`${baseId}-opt-${row.code}`}
              flag={flagOf(row.code)}
              primary={row.nativeName}
              secondary={row.name}
              search={search}
              selected={!followSystem && row.code === selected}
              highlighted={index === highlight}
              rightToLeft={isRightToLeft(row.code)}
              onChoose={() => choose(row.code)}
            />
          ))}
        </ul>
        {entries.length === 0 && (
          <p role="status" className="langpicker__empty">
            {t("langsel_no_match")}
          </p>
        )}
        <div className="langpicker__footer">
          <button type="button" className="langpicker__confirm" disabled={switching} onClick={confirm}>
            {switching ? t("langsel_switching") : t("confirm")}
          </button>
        </div>
      </div>
    </div>
  );
}
