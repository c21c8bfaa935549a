import { useId, type MouseEvent } from "react";
import { openExternal } from "../../shared/platform/bridge";
import { publicWebAddress } from "../../shared/gateway/config";
import type { Translate } from "../../shared/i18n";

export const TERMS_ADDRESS = `${publicWebAddress}/terms`;
export const PRIVACY_ADDRESS = `${publicWebAddress}/privacy`;

function openOutside(event: MouseEvent, address: string) {
  // The page must never navigate away from the application; the host (or a new tab) shows it.
  event.preventDefault();
  void openExternal(address);
}

export function AgreementBox({
  agreed,
  onChange,
  t,
}: {
  agreed: boolean;
  onChange: (agreed: boolean) => void;
  t: Translate;
}) {
  const id = useId();
  return (
    <div className="authdlg__agree">
      <input id={id} type="checkbox" checked={agreed} onChange={(event) => onChange(event.target.checked)} />
      <span>
        <label htmlFor={id}>{t("auth_agree_prefix")}</label>{" "}
        <a href={TERMS_ADDRESS} onClick={(event) => openOutside(event, TERMS_ADDRESS)}>
          {t("auth_agree_terms")}
        </a>{" "}
        {t("auth_agree_and")}{" "}
        <a href={PRIVACY_ADDRESS} onClick={(event) => openOutside(event, PRIVACY_ADDRESS)}>
          {t("auth_agree_privacy")}
        </a>
      </span>
    </div>
  );
}
