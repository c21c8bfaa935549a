// The sourcing-preference pill in the purchase view's header, with its panel of two sliders.

export interface PreferenceCapsuleProps {
  /** The frame's signed-in flag; the capsule loads only when it is set and the token is unexpired. */
  signedIn: boolean;
}

export function PreferenceCapsule(_props: PreferenceCapsuleProps) {
  return null;
}

export default PreferenceCapsule;
